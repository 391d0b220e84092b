#pragma once
// Text measuring and layout, the same whatever the backend. Sizes are in the units the text is
// drawn in (UI units for labels: one unit is one pixel of the 1334 x 750 reference screen); a size
// is the font's nominal pixel height at one pixel per unit.
//
// Real metrics come from the installed FontBackend: the desktop library (murkwell_sdl) installs
// one that finds fonts through fontconfig and measures them with SDL_ttf, which needs no window,
// so headless runs measure the same. The default family is Comfortaa (a friendly rounded face),
// then DejaVu Sans. With no backend, or no font found, measurements fall back to an estimate and
// a warning is logged once.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/EnumBounds.h"

namespace murkwell {

enum class TextAlign { Left, Center, Right };
constexpr EnumBounds<TextAlign> FieldBounds(TextAlign) { return {TextAlign::Left, TextAlign::Right}; }

// A font file at a whole pixel size: what a backend rasterises.
struct FontFace {
  std::filesystem::path file;  // empty: no font was found
  int pixelSize = 0;
};

struct TextLine {
  std::string text;
  float width = 0;  // in the text's units
};

// Font lookup and metrics in pixels. Implemented by the desktop library.
class FontBackend {
 public:
  virtual ~FontBackend() = default;
  // The font file for a family name (fontconfig's best match), empty when there is none.
  virtual std::filesystem::path FindFont(std::string_view family) = 0;
  // Width of one line of UTF-8 text in pixels; false when the face can't be opened.
  virtual bool LineWidth(const FontFace& face, std::string_view line, int& width) = 0;
  // Baseline-to-baseline distance in pixels; false when the face can't be opened.
  virtual bool LineSkip(const FontFace& face, int& skip) = 0;
};

class Fonts {
 public:
  static constexpr const char* kDefaultFamily = "Comfortaa";
  static constexpr const char* kFallbackFamily = "DejaVu Sans";

  // Makes `backend` the source of metrics (nullptr: estimates only) and hands back the one it
  // replaces. Lookups are forgotten.
  static std::unique_ptr<FontBackend> InstallBackend(std::unique_ptr<FontBackend> backend);
  static FontBackend* backend();

  // The font file for `family` (empty: the default), falling back to DejaVu Sans; an empty path
  // when neither is found. Looked up once per family.
  static std::filesystem::path Find(std::string_view family = {});
  // The face to rasterise `family` at `size` units seen at `pixelsPerUnit` screen pixels per unit.
  static FontFace Face(std::string_view family, float size, float pixelsPerUnit = 1);
  // True when real font metrics are available (false: estimates).
  static bool Available();
};

// Width and height of `text` at `size`; several lines ('\n') give the widest line and the
// stacked line heights.
Vector2 MeasureText(std::string_view text, float size, std::string_view family = {});
// The distance between two baselines at `size`.
float LineHeight(float size, std::string_view family = {});
// Splits `text` at '\n' and, when maxWidth > 0, wraps lines at spaces so that each fits (a word
// wider than maxWidth stands on its own line).
std::vector<TextLine> LayoutText(std::string_view text, float size, float maxWidth = 0,
                                 std::string_view family = {});

}  // namespace murkwell
