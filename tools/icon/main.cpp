// murkwell_icon paints the program's icon at the desktop's sizes: the player fish from the painted
// atlas on a round sea badge.
//
//   murkwell_icon --sprites <generated>/Sprites --out <dir>   writes <dir>/<N>x<N>/murkwell.png
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// Looked up as one flat key of the atlas's "sprites" object, slashes included.
constexpr const char* kSprite = "Fish/Player/Big/Move_01_0";
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

int Fail(const std::string& what) {
  std::fprintf(stderr, "murkwell_icon: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path sprites, out;
  // Arguments go in pairs: a last flag without a value is never read, so its path stays empty and
  // the usage message follows. An unknown flag is skipped together with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--sprites") sprites = argv[i + 1];
    else if (a == "--out") out = argv[i + 1];
  }
  if (sprites.empty() || out.empty()) return Fail("usage: murkwell_icon --sprites DIR --out DIR");

  std::ifstream in(sprites / "atlas.json");
  // With exceptions off, a missing or malformed file gives a discarded value, which the check
  // below turns into a message.
  nlohmann::json atlas = nlohmann::json::parse(in, nullptr, false);
  if (atlas.is_discarded() || !atlas.contains("sprites") || !atlas["sprites"].contains(kSprite))
    return Fail((sprites / "atlas.json").string() + ": no sprite " + kSprite);
  const nlohmann::json& s = atlas["sprites"][kSprite];
  const fs::path sheetFile = sprites / s["sheet"].get<std::string>();
  cairo_surface_t* sheet = cairo_image_surface_create_from_png(sheetFile.c_str());
  if (cairo_surface_status(sheet) != CAIRO_STATUS_SUCCESS) return Fail(sheetFile.string() + ": cannot be read");
  const double sx = s["x"].get<double>(), sy = s["y"].get<double>(), sw = s["w"].get<double>(), sh = s["h"].get<double>();

  for (int size : kSizes) {
    cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(icon);
    // At size 256 the radius is 120.32 and the edge 8 px wide, half of it outside the circle, so
    // the badge reaches 124.32 of the 128 px from centre to side.
    const double r = size * 0.47, c = size * 0.5;
    // The badge: deep water darkening towards its rim, a light edge.
    cairo_pattern_t* sea = cairo_pattern_create_radial(c, c * 0.7, 0, c, c, r);
    cairo_pattern_add_color_stop_rgb(sea, 0, 0.20, 0.62, 0.78);
    cairo_pattern_add_color_stop_rgb(sea, 1, 0.04, 0.20, 0.38);
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    cairo_set_source(cr, sea);
    // Keeps the circle as the current path, which the stroke below then follows.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.85, 0.95, 1.0, 0.9);
    // At least one pixel wide: size 16 would otherwise get half a pixel.
    cairo_set_line_width(cr, std::max(1.0, size / 32.0));
    cairo_stroke(cr);
    cairo_pattern_destroy(sea);
    // The fish, fitted to most of the badge.
    const double scale = size * 0.78 / std::max(sw, sh);
    cairo_save(cr);
    // Moves the origin to where the fish's top left corner belongs, half its scaled size from the
    // centre; this comes before the scaling, so the offsets are in icon pixels.
    cairo_translate(cr, c - sw * scale / 2, c - sh * scale / 2);
    cairo_scale(cr, scale, scale);
    cairo_rectangle(cr, 0, 0, sw, sh);
    cairo_clip(cr);
    // The source is the whole sheet, shifted so that the sprite's corner lies on the origin; the
    // clip above keeps its neighbours out of the icon.
    cairo_set_source_surface(cr, sheet, -sx, -sy);
    // The filter belongs to the source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_destroy(cr);

    fs::path dir = out / (std::to_string(size) + "x" + std::to_string(size));
    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows up as a
    // failed write below.
    fs::create_directories(dir, ec);
    fs::path file = dir / "murkwell.png";
    cairo_status_t written = cairo_surface_write_to_png(icon, file.c_str());
    cairo_surface_destroy(icon);
    if (written != CAIRO_STATUS_SUCCESS) return Fail(file.string() + ": cannot be written");
  }
  cairo_surface_destroy(sheet);
  return 0;
}
