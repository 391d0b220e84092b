#pragma once
// What a drawing backend does. The renderer works everything out in screen pixels (from the
// top-left corner, y down, as windows count them) and hands the backend coloured, textured
// triangles and lines of text. The SDL backend draws them into the window; the headless backend
// draws nothing.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/text/Text.h"

namespace murkwell {

class Texture;

struct ScreenVertex {
  Vector2 position;  // pixels from the top-left corner of the screen
  Color color;       // multiplies the texture (straight alpha)
  Vector2 uv;        // 0..1 across the texture from its top-left corner
};

// A clip rectangle in pixels from the top-left corner.
struct ScreenClip {
  int x = 0, y = 0, width = 0, height = 0;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  // Starts a drawing of a screen of this size in pixels.
  virtual void BeginDrawing(int width, int height) = 0;
  virtual void Clear(Color color) = 0;
  // Limits the following draws to `clip` (nullptr: the whole screen).
  virtual void SetClip(const ScreenClip* clip) = 0;
  // Triangles (three indices each) from `texture`, or plain colour when it is null.
  virtual void DrawTriangles(const Texture* texture, std::span<const ScreenVertex> vertices,
                             std::span<const int> indices) = 0;
  // One line of text rasterised with `face`, white, stretched over the quad (top-left, top-right,
  // bottom-right, bottom-left) and tinted by the quad's colour.
  virtual void DrawTextLine(std::string_view line, const FontFace& face, const ScreenVertex quad[4]) = 0;
  // The pixels drawn so far (0xAARRGGBB, rows from the top). False when the backend keeps none.
  virtual bool ReadPixels(std::vector<std::uint32_t>& pixels, int& width, int& height) = 0;
  // Shows the drawing.
  virtual void Present() = 0;
};

}  // namespace murkwell
