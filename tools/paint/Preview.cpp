/*
 * Draws a contact sheet of sprites and writes it as a PNG. The sprites are filtered to first
 * frames unless all are wanted, sorted by name and placed in rows; only then is the height known,
 * so the surface is created after the layout. Each sprite is painted with its pivot marked and its
 * name below.
 */
#include "Preview.h"

#include <algorithm>
#include <cmath>

namespace murkwell::paint {

namespace {

// Looks only at the part after the last slash: "a/swim_0" and "a/big_eye" count as first frames,
// "a/swim_3" does not.
bool FirstFrame(const std::string& name) {
  auto slash = name.rfind('/');
  std::string last = name.substr(slash == std::string::npos ? 0 : slash + 1);
  auto us = last.rfind('_');
  if (us == std::string::npos) return true;
  std::string tail = last.substr(us + 1);
  bool digits = !tail.empty() && std::all_of(tail.begin(), tail.end(), ::isdigit);
  return !digits || tail == "0";
}

}  // namespace

void WritePreview(const std::string& file, const std::vector<Sprite>& sprites, bool all, double cell,
                  double rowWidth) {
  std::vector<const Sprite*> shown;
  for (const Sprite& s : sprites)
    if (all || FirstFrame(s.name)) shown.push_back(&s);
  std::sort(shown.begin(), shown.end(), [](const Sprite* a, const Sprite* b) { return a->name < b->name; });

  const double label = 14, gap = 10;
  struct Place {
    const Sprite* s;
    double x, y, scale;
  };
  std::vector<Place> places;
  double x = gap, y = gap, rowH = 0;
  for (const Sprite* s : shown) {
    double big = std::max(s->w, s->h) > cell * 3 ? cell * 3 : cell;  // scenery may be larger
    // Sprites are never enlarged. With a cell of 100, a side of 250 shrinks to 100, while one of
    // 400 is allowed 300.
    double scale = std::min(1.0, big / std::max(s->w, s->h));
    // At least 90 px is reserved so that a small sprite's name has room.
    double w = std::max(s->w * scale, 90.0), h = s->h * scale + label;
    // The second test stops a sprite wider than the row from leaving an empty row before it.
    if (x + w > rowWidth && x > gap) {
      x = gap;
      y += rowH + gap;
      rowH = 0;
    }
    places.push_back({s, x, y, scale});
    x += w + gap;
    rowH = std::max(rowH, h);
  }
  int W = static_cast<int>(rowWidth), H = static_cast<int>(y + rowH + gap);
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, std::max(H, 16));
  cairo_t* cr = cairo_create(surf);
  cairo_pattern_t* sea = cairo_pattern_create_linear(0, 0, 0, H);
  cairo_pattern_add_color_stop_rgb(sea, 0, 0.25, 0.62, 0.85);
  cairo_pattern_add_color_stop_rgb(sea, 1, 0.05, 0.22, 0.45);
  cairo_set_source(cr, sea);
  cairo_paint(cr);
  cairo_pattern_destroy(sea);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 10);
  for (const Place& p : places) {
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    cairo_scale(cr, p.scale, p.scale);
    cairo_set_source_surface(cr, p.s->image, 0, 0);
    cairo_paint(cr);
    // The pivot, as a small cross.
    double px = p.s->pivotX * p.s->w, py = (1 - p.s->pivotY) * p.s->h;
    // The scale is dropped before the cross is drawn, so its size stays the same for every sprite.
    // pivotY counts from the bottom: 0.25 of a height of 100 is 75 from the top.
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 0.2, 0.3, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, p.x + px * p.scale - 3, p.y + py * p.scale);
    cairo_line_to(cr, p.x + px * p.scale + 3, p.y + py * p.scale);
    cairo_move_to(cr, p.x + px * p.scale, p.y + py * p.scale - 3);
    cairo_line_to(cr, p.x + px * p.scale, p.y + py * p.scale + 3);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_move_to(cr, p.x, p.y + p.s->h * p.scale + 11);
    std::string name = p.s->name;
    // Keeps the end of a long name, where the frame number stands.
    if (name.size() > 34) name = "…" + name.substr(name.size() - 33);
    cairo_show_text(cr, name.c_str());
  }
  cairo_destroy(cr);
  // The status is held until the surface is freed, so a failed write does not leak it when the
  // error is thrown.
  cairo_status_t st = cairo_surface_write_to_png(surf, file.c_str());
  cairo_surface_destroy(surf);
  if (st != CAIRO_STATUS_SUCCESS) throw RecipeError(file + ": cannot write the contact sheet");
}

}  // namespace murkwell::paint
