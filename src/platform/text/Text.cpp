/*
 * Measures text and breaks it into lines, with the installed backend's metrics or, failing those,
 * fixed-ratio estimates. LayoutText answers from a cache; on a miss Layout splits the text and
 * asks a Measurer, which gets its face from Fonts and scales pixel results back to the caller's
 * units. The backend, the fonts found and the cached layouts share one FontState and its mutex.
 * Whatever was derived from a backend must be dropped when it is replaced, which InstallBackend
 * does.
 */
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/Log.h"

namespace murkwell {
namespace {

// Estimates when no font can be measured: an average glyph is a bit over half the size wide.
constexpr float kEstimateAdvance = 0.55f;
constexpr float kEstimateLineSkip = 1.2f;
// Layouts kept for reuse; a label drawn every frame asks for the same one each time. Past this
// many the cache starts over (a score counting up makes a new text every few frames).
constexpr std::size_t kLayoutsKept = 512;

struct LayoutKey {
  std::string text, family;
  float size, maxWidth;
  // Memberwise order makes this usable as a map key. Floats compare exactly, so sizes 20 and 20.5
  // have separate entries.
  auto operator<=>(const LayoutKey&) const = default;
};

struct FontState {
  std::recursive_mutex mutex;
  std::unique_ptr<FontBackend> backend;
  // Failed lookups are kept too, as empty paths, so a missing font isn't searched for again until
  // a backend is installed.
  std::map<std::string, std::filesystem::path, std::less<>> found;
  std::map<LayoutKey, std::vector<TextLine>> layouts;  // valid for the installed backend
  bool warned = false;
};
FontState& State() {
  static FontState state;
  return state;
}

// The caller must hold the mutex. One flag covers all reasons, so only the first is logged until a
// backend is installed.
void WarnEstimate(FontState& s, const std::string& why) {
  if (s.warned) return;
  s.warned = true;
  Log::Warning("Text sizes are estimates: " + why);
}

// Counts the bytes that aren't UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9 and counts once.
std::size_t CodePoints(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Gives at least one line: empty text is one empty line, and "a\n" is "a" and an empty one. The
// views point into the caller's text.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

// The face measured for `size` and the factor from its pixels to the caller's units.
struct Measurer {
  FontFace face;
  float scale = 1;
  float size = 1;
  FontBackend* backend = nullptr;

  Measurer(std::string_view family, float s) : size(s) {
    face = Fonts::Face(family, s, 1);
    // Undoes the rounding to whole pixels: size 12.4 is measured at 12, so a width of 120 pixels
    // becomes 124 units.
    scale = face.pixelSize > 0 ? s / face.pixelSize : 1;
    FontState& st = State();
    std::lock_guard lock(st.mutex);
    if (!st.backend) {
      WarnEstimate(st, "no font backend is installed");
    } else if (face.file.empty()) {
      WarnEstimate(st, std::string("no font found for '") + Fonts::kDefaultFamily + "' or '" +
                           Fonts::kFallbackFamily + "'");
    } else {
      // Stays null in the other two cases, which sends Width and Skip straight to the estimates.
      backend = st.backend.get();
    }
  }
  float Width(std::string_view line) {
    if (backend) {
      int w = 0;
      std::lock_guard lock(State().mutex);
      if (backend->LineWidth(face, line, w)) return w * scale;
      WarnEstimate(State(), face.file.string() + " can't be opened");
    }
    // For example, five characters at size 20 are taken as 0.55 * 20 * 5 = 55 units wide.
    return kEstimateAdvance * size * static_cast<float>(CodePoints(line));
  }
  float Skip() {
    if (backend) {
      int skip = 0;
      std::lock_guard lock(State().mutex);
      if (backend->LineSkip(face, skip)) return skip * scale;
      WarnEstimate(State(), face.file.string() + " can't be opened");
    }
    return kEstimateLineSkip * size;
  }
};

}  // namespace

std::unique_ptr<FontBackend> Fonts::InstallBackend(std::unique_ptr<FontBackend> backend) {
  FontState& s = State();
  std::lock_guard lock(s.mutex);
  // After the swap the parameter holds the old backend, which lives on until the caller lets go of
  // it.
  std::swap(s.backend, backend);
  s.found.clear();
  s.layouts.clear();
  s.warned = false;
  return backend;
}

FontBackend* Fonts::backend() { return State().backend.get(); }

std::filesystem::path Fonts::Find(std::string_view family) {
  FontState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.backend) return {};
  std::string key(family.empty() ? kDefaultFamily : family);
  if (auto it = s.found.find(key); it != s.found.end()) return it->second;
  std::filesystem::path file = s.backend->FindFont(key);
  if (file.empty() && key != kFallbackFamily) file = s.backend->FindFont(kFallbackFamily);
  // Stored under the name asked for, even when the file is the fallback's, so the next request
  // skips both searches.
  s.found[key] = file;
  return file;
}

FontFace Fonts::Face(std::string_view family, float size, float pixelsPerUnit) {
  FontFace face;
  face.file = Find(family);
  // At least one pixel: a size of 0.3 would otherwise round to 0.
  face.pixelSize = std::max(1, static_cast<int>(std::lround(size * pixelsPerUnit)));
  return face;
}

bool Fonts::Available() { return State().backend && !Find().empty(); }

Vector2 MeasureText(std::string_view text, float size, std::string_view family) {
  Measurer m(family, size);
  float width = 0;
  auto lines = SplitLines(text);
  for (std::string_view line : lines) width = std::max(width, m.Width(line));
  // Height counts empty lines as well, so a trailing '\n' adds one line skip and empty text is
  // still one line high.
  return {width, m.Skip() * static_cast<float>(lines.size())};
}

float LineHeight(float size, std::string_view family) { return Measurer(family, size).Skip(); }

namespace {
std::vector<TextLine> Layout(std::string_view text, float size, float maxWidth, std::string_view family);
}  // namespace

// The same text, size, width and font always lay out the same way: the layout is made once.
std::vector<TextLine> LayoutText(std::string_view text, float size, float maxWidth, std::string_view family) {
  FontState& s = State();
  LayoutKey key{std::string(text), std::string(family), size, maxWidth};
  {
    std::lock_guard lock(s.mutex);
    if (auto it = s.layouts.find(key); it != s.layouts.end()) return it->second;
  }
  std::vector<TextLine> lines = Layout(text, size, maxWidth, family);
  // The mutex isn't held across the layout itself, so another thread may have stored this key
  // meanwhile; emplace then keeps the existing entry.
  std::lock_guard lock(s.mutex);
  if (s.layouts.size() >= kLayoutsKept) s.layouts.clear();
  s.layouts.emplace(std::move(key), lines);
  return lines;
}

namespace {
std::vector<TextLine> Layout(std::string_view text, float size, float maxWidth, std::string_view family) {
  Measurer m(family, size);
  std::vector<TextLine> out;
  for (std::string_view line : SplitLines(text)) {
    // No wrapping: each line goes out whole, with its spaces untouched.
    if (maxWidth <= 0) {
      out.push_back({std::string(line), m.Width(line)});
      continue;
    }
    // Greedy wrap at spaces.
    std::string current;
    float currentWidth = 0;
    std::size_t pos = 0;
    bool any = false;
    // `<=` lets an empty line through once, so blank lines stay in the result, and a trailing
    // space yields a last empty word.
    while (pos <= line.size()) {
      std::size_t space = line.find(' ', pos);
      std::string_view word = line.substr(pos, space == std::string_view::npos ? std::string_view::npos : space - pos);
      // While `current` is empty no space is put in front, so a wrapped line loses its leading
      // spaces; repeated spaces between words are kept.
      std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
      // Measures the whole candidate instead of adding up word widths, so the joining spaces
      // count.
      float w = m.Width(candidate);
      // With estimates at size 10 (5.5 a character) and maxWidth 30, "aa bb" is 27.5 and fits; "aa
      // bb cc" is 44, so "aa bb" goes out and "cc" starts the next line. The empty check lets a
      // word that is too wide stand alone.
      if (!current.empty() && w > maxWidth) {
        out.push_back({current, currentWidth});
        current = std::string(word);
        currentWidth = m.Width(current);
      } else {
        current = std::move(candidate);
        currentWidth = w;
      }
      any = true;
      if (space == std::string_view::npos) break;
      pos = space + 1;
    }
    if (any) out.push_back({current, currentWidth});
  }
  return out;
}
}  // namespace

}  // namespace murkwell
