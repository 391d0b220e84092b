/*
 * Turns point lists and recipe style values into Cairo drawing calls. Path helpers add to the
 * current path, colour helpers replace the current source, and PaintStyled joins the two: it
 * copies the caller's path, then appends it again for each layer, in the order shadow, sticker
 * outline, fill, gloss, plain outline. A translucent style sends those layers into a Cairo group,
 * which PopGroupWithAlpha fades as a whole. The drawing state lives in the cairo_t, so a source,
 * line width, cap or join set here stays set for the caller unless a save and restore or a group
 * surrounds it.
 */
#include "Draw.h"

#include <algorithm>
#include <cmath>

namespace murkwell::paint {

// f is not clamped, so values outside 0..1 extrapolate past a or b.
Pt Lerp(Pt a, Pt b, double f) { return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}; }
// With y pointing down a positive angle turns clockwise on screen: (1, 0) about the origin by kPi
// / 2 goes to (0, 1).
Pt Rotate(Pt p, Pt about, double r) {
  double c = std::cos(r), s = std::sin(r);
  Pt d = p - about;
  return {about.x + d.x * c - d.y * s, about.y + d.x * s + d.y * c};
}
double Length(Pt p) { return std::hypot(p.x, p.y); }
Pt Normalised(Pt p) {
  double l = Length(p);
  // A vector too short to have a direction becomes zero, which avoids dividing by zero; callers
  // can get a result that is not of length 1.
  return l > 1e-9 ? p * (1 / l) : Pt{0, 0};
}

void PolyPath(cairo_t* cr, const std::vector<Pt>& pts, bool closed, bool moveFirst) {
  if (pts.empty()) return;
  // Without moveFirst the path continues by a straight line from the current point, so several
  // pieces can form one outline.
  if (moveFirst) cairo_move_to(cr, pts[0].x, pts[0].y);
  else cairo_line_to(cr, pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
  if (closed) cairo_close_path(cr);
}

void SmoothPath(cairo_t* cr, const std::vector<Pt>& pts, bool closed, bool moveFirst) {
  size_t n = pts.size();
  // A curve needs neighbours on both sides, so one or two points are drawn straight and an empty
  // list adds nothing.
  if (n < 3) {
    PolyPath(cr, pts, closed, moveFirst);
    return;
  }
  // Neighbour lookup past the ends: a closed curve wraps round, an open one repeats its end point.
  // With n = 4, index -1 gives 3 when closed and 0 when open. Adding n before the second modulo is
  // needed because % keeps the sign of a negative index.
  auto at = [&](long i) -> Pt {
    if (closed) return pts[static_cast<size_t>(((i % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n))];
    return pts[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
  };
  if (moveFirst) cairo_move_to(cr, pts[0].x, pts[0].y);
  else cairo_line_to(cr, pts[0].x, pts[0].y);
  // A closed curve has one more segment, from the last point back to the first.
  long segments = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
  for (long i = 0; i < segments; ++i) {
    Pt p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // The tangent at each point is parallel to the line between its two neighbours, which makes
    // adjoining segments meet without a kink. For the open points (0,0), (6,0), (12,6) the first
    // segment gets c1 = (1,0) and c2 = (4,-1).
    Pt c1 = p1 + (p2 - p0) * (1.0 / 6.0);
    Pt c2 = p2 - (p3 - p1) * (1.0 / 6.0);
    cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p2.x, p2.y);
  }
  if (closed) cairo_close_path(cr);
}

void SetColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void SetFill(cairo_t* cr, const Params& fill, double x0, double y0, double w, double h) {
  if (!fill.IsObject()) {
    SetColor(cr, fill.AsCol());
    return;
  }
  cairo_pattern_t* pat = nullptr;
  auto X = [&](double f) { return x0 + f * w; };
  auto Y = [&](double f) { return y0 + f * h; };
  if (fill.Has("linear")) {
    Params g = fill.Sub("linear");
    pat = cairo_pattern_create_linear(X(g.Num(0)), Y(g.Num(1)), X(g.Num(2)), Y(g.Num(3)));
  } else if (fill.Has("radial")) {
    Params g = fill.Sub("radial");
    // The radius is a fraction of the longer side, so the gradient stays circular: 0.5 in a 200 by
    // 100 box gives 100 px.
    double r = g.Num(2) * std::max(w, h);
    pat = cairo_pattern_create_radial(X(g.Num(0)), Y(g.Num(1)), 0, X(g.Num(0)), Y(g.Num(1)), r);
  } else {
    fill.Fail("", "a fill object needs \"linear\" or \"radial\"");
  }
  Params stops = fill.Sub("stops");
  if (!stops.IsArray() || stops.Size() < 2) fill.Fail("stops", "expected at least two [position, colour] pairs");
  for (size_t i = 0; i < stops.Size(); ++i) {
    Params s = stops.At(i);
    Color c = s.At(1).AsCol();
    cairo_pattern_add_color_stop_rgba(pat, s.Num(0), c.r, c.g, c.b, c.a);
  }
  cairo_set_source(cr, pat);
  // The context holds its own reference to the pattern, so this only gives up ours.
  cairo_pattern_destroy(pat);
}

void SetShadedFill(cairo_t* cr, const Color& c, double amount, double y0, double y1) {
  cairo_pattern_t* pat = cairo_pattern_create_linear(0, y0, 0, y1);
  Color top = c.Lighter(0.45 * amount), bottom = c.Darker(0.3 * amount);
  cairo_pattern_add_color_stop_rgba(pat, 0, top.r, top.g, top.b, top.a);
  // The plain colour sits a little above the middle. An amount of 0.5 lightens the top by 0.225
  // and darkens the bottom by 0.15.
  cairo_pattern_add_color_stop_rgba(pat, 0.45, c.r, c.g, c.b, c.a);
  cairo_pattern_add_color_stop_rgba(pat, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, pat);
  cairo_pattern_destroy(pat);
}

void PaintStyled(cairo_t* cr, const Params& style, double defaultWidth) {
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  double x0, y0, x1, y1;
  cairo_append_path(cr, path);
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  cairo_new_path(cr);

  double opacity = style.Num("opacity", 1);
  // Grouping makes the layers fade together. Fading each one separately would let the inner half
  // of the sticker outline show through the fill.
  bool group = opacity < 0.999;
  if (group) cairo_push_group(cr);

  double width = style.Num("width", defaultWidth);
  bool hasStroke = style.HasCol("stroke") && width > 0;
  Color stroke = style.Col("stroke", {0, 0, 0, 1});
  bool sticker = style.Bool("sticker", true);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

  if (style.Has("shadow")) {
    Params sh = style.Sub("shadow");
    cairo_save(cr);
    // The copied path is in user coordinates, so translating before it is appended moves the
    // shadow.
    cairo_translate(cr, sh.Num(0), sh.Num(1));
    cairo_append_path(cr, path);
    cairo_set_source_rgba(cr, 0, 0.05, 0.15, sh.Num(2));
    if (hasStroke && sticker) {
      cairo_set_line_width(cr, width * 2);
      cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
    cairo_restore(cr);
  }

  if (hasStroke && sticker) {
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, width * 2);
    SetColor(cr, stroke);
    cairo_stroke(cr);
  }

  bool hasFill = style.Has("fill");
  if (hasFill) {
    cairo_append_path(cr, path);
    double shade = style.Num("shade", 0);
    // Shading applies to plain colours only; a gradient fill ignores "shade".
    if (shade > 0 && !style.Sub("fill").IsObject()) SetShadedFill(cr, style.Col("fill", {}), shade, y0, y1);
    else SetFill(cr, style.Sub("fill"), x0, y0, x1 - x0, y1 - y0);
    cairo_fill(cr);

    double gloss = style.Num("gloss", 0);
    if (gloss > 0) {
      cairo_save(cr);
      cairo_append_path(cr, path);
      cairo_clip(cr);
      double w = x1 - x0, h = y1 - y0;
      cairo_matrix_t m;
      // The ellipse is built in scaled space, then the matrix is put back so the gradient below
      // uses drawing coordinates. In a 100 by 100 box at the origin the ellipse spans y 8 to 44
      // and the white fades out at y 45.
      cairo_get_matrix(cr, &m);
      cairo_translate(cr, x0 + w * 0.42, y0 + h * 0.26);
      cairo_scale(cr, w * 0.36, h * 0.18);
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      cairo_set_matrix(cr, &m);
      cairo_pattern_t* pat = cairo_pattern_create_linear(0, y0, 0, y0 + h * 0.45);
      cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, gloss);
      cairo_pattern_add_color_stop_rgba(pat, 1, 1, 1, 1, 0);
      cairo_set_source(cr, pat);
      cairo_fill(cr);
      cairo_pattern_destroy(pat);
      cairo_restore(cr);
    }
  }

  if (hasStroke && (!sticker || !hasFill)) {
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, width);
    SetColor(cr, stroke);
    cairo_stroke(cr);
  }

  if (group) PopGroupWithAlpha(cr, opacity);
  cairo_path_destroy(path);
}

void PopGroupWithAlpha(cairo_t* cr, double alpha) {
  cairo_pattern_t* group = cairo_pop_group(cr);
  cairo_surface_t* surface = nullptr;
  double x = 0, y = 0, w = 0, h = 0;
  if (cairo_pattern_get_surface(group, &surface) == CAIRO_STATUS_SUCCESS &&
      cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_RECORDING) {
    cairo_recording_surface_ink_extents(surface, &x, &y, &w, &h);
  } else {
    cairo_clip_extents(cr, &x, &y, &w, &h);
    w -= x;
    h -= y;
  }
  if (w > 0 && h > 0) {
    cairo_save(cr);
    // The source must be set before the matrix is reset, because Cairo ties a pattern to the
    // matrix in force at that moment.
    cairo_set_source(cr, group);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
  }
  cairo_pattern_destroy(group);
}

void Glow(cairo_t* cr, Pt at, double radius, const Color& c) {
  cairo_pattern_t* pat = cairo_pattern_create_radial(at.x, at.y, 0, at.x, at.y, radius);
  cairo_pattern_add_color_stop_rgba(pat, 0, c.r, c.g, c.b, c.a);
  // The extra stop makes the light drop quickly near the centre and then trail off to zero at the
  // rim.
  cairo_pattern_add_color_stop_rgba(pat, 0.4, c.r, c.g, c.b, c.a * 0.45);
  cairo_pattern_add_color_stop_rgba(pat, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, pat);
  cairo_arc(cr, at.x, at.y, radius, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
}

}  // namespace murkwell::paint
