#pragma once
// The headless front end: input fed by code (the test harness, --headless runs) and a renderer
// whose backend draws nothing. Sizes, bounds, visibility and the renderer's frame record are the
// same as with a window; the screen keeps the size it was given (Screen::SetSize).

#include <cstdint>
#include <vector>

#include "platform/render/RenderBackend.h"

namespace murkwell {

class Engine;
class InputSystem;
class Renderer;
class WindowControl;

// Draws nothing; counts what it was given.
class HeadlessRenderBackend final : public RenderBackend {
 public:
  void BeginDrawing(int, int) override { ++drawings; }
  void Clear(Color) override {}
  void SetClip(const ScreenClip*) override {}
  void DrawTriangles(const Texture*, std::span<const ScreenVertex>, std::span<const int> indices) override {
    triangles += static_cast<int>(indices.size() / 3);
  }
  void DrawTextLine(std::string_view, const FontFace&, const ScreenVertex[4]) override { ++textLines; }
  bool ReadPixels(std::vector<std::uint32_t>&, int&, int&) override { return false; }
  void Present() override {}

  int drawings = 0;
  int triangles = 0;
  int textLines = 0;
};

struct FrontEnd {
  InputSystem* input = nullptr;
  Renderer* renderer = nullptr;
  WindowControl* window = nullptr;
};

// Adds the input module, a renderer drawing through HeadlessRenderBackend a HeadlessWindow
// (platform/WindowControl.h) and the focus ring of the screens (platform/ui/Focus.h) to `engine`
// (which owns them).
FrontEnd InstallHeadlessFrontEnd(Engine& engine);

}  // namespace murkwell
