#pragma once
// The front end's drawing pass, an engine module. Each frame it
//   - advances every enabled Animator (in the Animate hook, after routines and tweens),
//   - in the Render hook: collects the draw items of every registered DrawSource (sprite
//     renderers, widgets) and of Draw::Submit, then for each enabled camera in depth order clears
//     (SolidColor cameras) and draws the items whose layer it sees, culled to its view and sorted
//     by sorting layer, order and depth; then the overlays (Overlay::Draw); then takes the
//     screenshots asked for (Screenshot::Capture) and presents.
// What was drawn is kept as a frame record (lastFrame()) on every backend, so tests can check
// what reached the screen and in which order.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/DrawItem.h"
#include "platform/render/RenderBackend.h"

namespace murkwell {

class Camera;
class Texture;

// One item that reached the screen.
struct DrawnItem {
  DrawItem::Kind kind;
  std::string label;     // the sprite name, the text, or the item's label
  int camera;            // index into the frame's cameras in drawing order; -1 for an overlay
  Rect screenRect;       // pixels from the lower-left corner (the box around the drawn shape)
  Color color;
  int sortingLayer;
  int sortingOrder;
};

class Renderer final : public EngineModule {
 public:
  static constexpr int kModuleOrder = 1000;  // after the game's own modules in every hook

  // Install with engine.AdoptModule(std::make_unique<Renderer>(...), Renderer::kModuleOrder).
  explicit Renderer(std::unique_ptr<RenderBackend> backend);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The renderer of the running engine, or nullptr.
  static Renderer* Current();

  RenderBackend& backend() { return *backend_; }
  // What the last drawing showed, back to front.
  const std::vector<DrawnItem>& lastFrame() const { return drawn_; }
  int drawCount() const { return static_cast<int>(drawn_.size()); }
  // The colour the screen is cleared to when no camera clears it.
  Color emptyColor = Color::Black();
  // For a run nobody watches (headless, the program's own runs): the Render hook then builds no
  // drawing at all, so lastFrame() stays as it was, unless a screenshot is waiting
  // (Screenshot::Capture), which draws that frame. Redraw and CaptureNow always draw. Off by
  // default: the test harness reads the frame record.
  bool skipUnseenDrawing = false;

  // Draws the current state again without stepping the engine (the same picture as the last
  // drawing, immediate items included), takes waiting screenshots and presents.
  void Redraw();
  // Draws the current state and writes it to `file` at once. False (logged) on failure.
  bool CaptureNow(const std::filesystem::path& file);

  // Engine hooks.
  void Animate(float scaledDelta, float realDelta) override;
  void Render() override;

  // Used by Overlay / Screenshot / Draw::Submit.
  void AddOverlay(const Texture* texture, Color color, int depth);
  void AddCapture(std::filesystem::path file, std::function<void(bool)> done);
  void AddImmediate(DrawItem item);

 private:
  struct OverlayItem {
    const Texture* texture;
    Color color;
    int depth;
    int sequence;
  };
  struct Capture {
    std::filesystem::path file;
    std::function<void(bool)> done;
  };
  void Draw(const std::vector<DrawItem>& immediate, const std::vector<OverlayItem>& overlays);
  void DrawCamera(const Camera& camera, int cameraIndex, const std::vector<const DrawItem*>& items);
  void DrawOverlays(const std::vector<OverlayItem>& overlays, int width, int height);
  bool WriteCapture(const std::filesystem::path& file, Color fallback);

  std::unique_ptr<RenderBackend> backend_;
  DrawList collected_;
  std::vector<DrawItem> immediate_;      // for the next drawing
  std::vector<DrawItem> lastImmediate_;  // what the last drawing used (Redraw)
  std::vector<OverlayItem> overlays_, lastOverlays_;
  std::vector<Capture> captures_;
  std::vector<DrawnItem> drawn_;
  std::vector<ScreenVertex> vertices_;
  std::vector<int> indices_;
  Color firstClear_ = Color::Black();
};

}  // namespace murkwell
