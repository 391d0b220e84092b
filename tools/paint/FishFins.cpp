// The fish painter's fins, tail, spines, arms and lure.

#include "FishFigure.h"

namespace murkwell::paint::fishfigure {

// Draws nothing unless the recipe holds an array under key. Side is -1 for the back and 1 for the
// belly, and the position in the list becomes a phase shift in Fin, so neighbouring fins sway out
// of step.
void Fish::Fins(cairo_t* cr, const char* key, double side) const {
  Params list = p_.Sub(key);
  if (!list.IsArray()) return;
  for (size_t i = 0; i < list.Size(); ++i) Fin(cr, list.At(i), side, static_cast<double>(i));
}

// Builds the fin's outline from points placed with At, so it follows the swim bend, then fills it
// and adds rays and an optional trailing filament. Paint calls this before the body is filled,
// which is what hides the fin's root.
void Fish::Fin(cairo_t* cr, const Params& f, double side, double index) const {
  std::string type = f.Str("type", "round");
  double a = f.Num("from", 0.3), b = f.Num("to", 0.6);
  double h = f.Num("height", 0.3) * H0_ * (1 - 0.4 * puff_);
  double lean = f.Num("lean", 0.08) * B_;
  double sway = std::sin(2 * kPi * swim_ + 1.3 + index) * 0.025 * B_ * swimAmp_;
  Color color = f.Col("color", fin_);
  // Measures from the body's edge: up is a share of the fin's height and back a shift towards the
  // tail in px. Multiplying the sway by up keeps the root still while the tip moves most. With
  // side -1, up 1 and h 20 the point lies 20 px above the back.
  auto edge = [&](double u, double up, double back) {
    Pt e = At(u, side);
    return Pt{e.x - back - sway * up, e.y + side * up * h};
  };
  // Root points lie at 0.55 of the way from the centre line to the edge, inside the body, so no
  // gap shows where fin and body meet.
  auto inset = [&](double u) { return At(u, side * 0.55); };
  std::vector<Pt> pts;
  bool smooth = true;
  if (type == "round") {
    pts = {inset(a), edge(a, 0.7, lean * 0.3), edge((a + b) / 2, 1.0, lean * 0.7), edge(b, 0.65, lean),
           edge(b, 0.05, lean * 0.2), inset(b)};
  } else if (type == "sail") {
    Pt tip = edge(a + (b - a) * 0.3, 1.0, lean);
    pts = {inset(a), edge(a, 0.55, lean * 0.2), tip, tip, edge(b - (b - a) * 0.25, 0.45, lean * 1.1),
           edge(b, 0.1, lean * 0.5), inset(b)};
  } else if (type == "shark") {
    Pt tip = edge(a + (b - a) * 0.45, 1.0, lean);
    pts = {inset(a), edge(a, 0.15, 0), tip, tip, edge(b, 0.2, lean * 0.35), edge(b, 0.05, lean * 0.2), inset(b)};
  } else if (type == "spiky") {
    // Two is the least, because the spacing divides by spines - 1. Five spines stand at quarters
    // of the range, with heights falling evenly from 1.0 to 0.55.
    int spines = std::max(2, static_cast<int>(f.Num("spines", 5)));
    pts.push_back(inset(a));
    for (int j = 0; j < spines; ++j) {
      double uj = a + (b - a) * j / (spines - 1.0);
      double taper = 1.0 - 0.45 * j / (spines - 1.0);
      Pt tip = edge(uj, taper, lean);
      pts.push_back(tip);
      pts.push_back(tip);
      // The dip lies 0.55 of the way to the next spine at half the current height; the last spine
      // has no dip after it.
      if (j + 1 < spines) pts.push_back(edge(uj + (b - a) / (spines - 1.0) * 0.55, taper * 0.5, lean * 0.6));
    }
    pts.push_back(edge(b, 0.05, lean * 0.2));
    pts.push_back(inset(b));
  } else if (type == "finlets") {
    int count = std::max(1, static_cast<int>(f.Num("count", 5)));
    for (int j = 0; j < count; ++j) {
      double uj = a + (b - a) * (j + 0.5) / count;
      // Each finlet covers 0.8 of its slot. From 0.3 to 0.6 with five finlets, a slot is 0.06, w
      // is 0.024 and the first is centred on 0.33.
      double w = (b - a) / count * 0.4;
      std::vector<Pt> t = {inset(uj - w), edge(uj - w, 0.1, 0), edge(uj, 1.0, lean), edge(uj, 1.0, lean),
                           edge(uj + w, 0.1, 0), inset(uj + w)};
      SmoothPath(cr, t, true);
      StyledFill(cr, color, true, 0.8);
    }
    // Finlets are already filled one by one, so they skip the shared fill, rays and filament
    // below.
    return;
  } else {
    f.Fail("type", "unknown fin type \"" + type + "\" (round, sail, shark, spiky, finlets)");
  }
  if (smooth) SmoothPath(cr, pts, true);
  StyledFill(cr, color, true, 1.0);
  Rays(cr, pts, color, f.Num("rays", p_.Num("detail", 0) > 0 ? 4 : 0));

  double filament = f.Num("filament", 0) * B_;
  if (filament > 0) {
    // The middle of the list is a tip for sail, shark and spiky fins: with 7 points index 3 is the
    // second copy of the tip. On a round fin, index 3 of 6 is the upper rear corner.
    Pt tip = pts[pts.size() / 2];
    double wig = std::sin(2 * kPi * swim_ + index) * 0.15 * filament;
    cairo_move_to(cr, tip.x, tip.y);
    cairo_curve_to(cr, tip.x - filament * 0.4, tip.y + side * filament * 0.15 + wig, tip.x - filament * 0.8,
                   tip.y - side * filament * 0.05 + wig, tip.x - filament, tip.y + side * filament * 0.2 + wig);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width_ * 2.2);
    SetColor(cr, outline_);
    // The path is kept for a second, narrower stroke in the fin's colour, which leaves 0.65 of
    // width_ as outline on either side.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width_ * 0.9);
    SetColor(cr, color);
    cairo_stroke(cr);
  }
}

// Thin lines from the middle of a fin's root to its edge.
void Fish::Rays(cairo_t* cr, const std::vector<Pt>& pts, const Color& color, double count) const {
  // The index below subtracts 3 from an unsigned size, which would wrap round for very short
  // lists.
  if (count <= 0 || pts.size() < 4) return;
  Pt root = Lerp(pts.front(), pts.back(), 0.5);
  cairo_save(cr);
  SmoothPath(cr, pts, true);
  // The clip keeps the rays inside the fin's curved edge, and the restore at the end lifts it
  // again.
  cairo_clip(cr);
  SetColor(cr, color.Darker(0.35).WithAlpha(0.45));
  cairo_set_line_width(cr, std::max(1.0, width_ * 0.45));
  int n = static_cast<int>(count);
  for (int j = 1; j <= n; ++j) {
    double f = static_cast<double>(j) / (n + 1);
    // f stays below 1, so the index runs from 1 to size - 3 and never reaches the root points at
    // the ends. For a five-spine fin of 17 points, four rays go to points 3, 6, 9 and 12, which
    // are the dips.
    Pt e = pts[static_cast<size_t>(1 + f * (pts.size() - 3))];
    cairo_move_to(cr, root.x, root.y);
    cairo_line_to(cr, Lerp(root, e, 0.92).x, Lerp(root, e, 0.92).y);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Fill the current path with a shaded colour, sticker outline first.
void Fish::StyledFill(cairo_t* cr, const Color& c, bool sticker, double shade) const {
  double x0, y0, x1, y1;
  // The extents must be read while the path is still there; they set the top and bottom of the
  // shading.
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (sticker) {
    // The stroke is centred on the path and the fill then covers its inner half, so width_ remains
    // visible outside.
    cairo_set_line_width(cr, width_ * 2);
    SetColor(cr, outline_);
    cairo_stroke_preserve(cr);
  }
  SetShadedFill(cr, c, shade, y0, y1);
  if (sticker) {
    cairo_fill(cr);
  } else {
    // Without the sticker look the line goes over the fill, half inside and half outside the
    // shape.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, width_);
    SetColor(cr, outline_);
    cairo_stroke(cr);
  }
}

// The tail in its own frame: joint at the origin, pointing towards -x.
std::vector<Pt> Fish::TailShape() const {
  Params t = p_.Sub("tail");
  std::string type = t.Str("type", "fork");
  double T = tailSize_ * B_;
  double S = t.Num("spread", 0.55) * H0_ * (1 + 0.2 * puff_) * 0.5 * 2;
  // S ends up as half the spread: 0.55 with an H0_ of 100 and no puff gives 27.5 px to either side
  // of the centre line.
  S *= 0.5;
  // The root is a little taller than the body's stalk and starts at 0.12 T ahead of the joint, so
  // the body overlaps it when both are drawn together.
  double st = stalk_ * H_ / 2 * 1.25 + width_;
  Pt r0{T * 0.12, -st}, r1{T * 0.12, st};
  if (type == "fork") {
    Pt up{-T, -S}, low{-T, S};
    return {r0, {-T * 0.45, -S * 0.55}, up, up, {-T * 0.62, -S * 0.12}, {-T * 0.55, 0}, {-T * 0.62, S * 0.12},
            low, low, {-T * 0.45, S * 0.55}, r1};
  }
  if (type == "round") {
    return {r0, {-T * 0.45, -S * 0.85}, {-T * 0.9, -S * 0.8}, {-T * 1.05, -S * 0.2}, {-T * 1.05, S * 0.2},
            {-T * 0.9, S * 0.8}, {-T * 0.45, S * 0.85}, r1};
  }
  if (type == "fan") {
    return {r0, {-T * 0.5, -S * 0.8}, {-T * 0.95, -S * 1.05}, {-T * 0.85, -S * 0.35}, {-T, 0},
            {-T * 0.85, S * 0.35}, {-T * 0.95, S * 1.05}, {-T * 0.5, S * 0.8}, r1};
  }
  if (type == "lunate") {
    Pt up{-T, -S * 1.15}, low{-T, S * 1.15};
    return {r0, {-T * 0.5, -S * 0.55}, up, up, {-T * 0.6, -S * 0.4}, {-T * 0.42, 0}, {-T * 0.6, S * 0.4}, low,
            low, {-T * 0.5, S * 0.55}, r1};
  }
  if (type == "shark") {
    Pt up{-T * 1.05, -S * 1.2}, low{-T * 0.6, S * 0.7};
    return {r0, {-T * 0.55, -S * 0.55}, up, up, {-T * 0.75, -S * 0.45}, {-T * 0.45, S * 0.05}, low, low,
            {-T * 0.3, S * 0.45}, r1};
  }
  if (type == "none") return {};
  if (type == "pointed") {
    Pt tip{-T, 0};
    return {r0, {-T * 0.5, -S * 0.45}, tip, tip, {-T * 0.5, S * 0.45}, r1};
  }
  t.Fail("type", "unknown tail type \"" + type + "\" (fork, round, fan, lunate, shark, pointed, none)");
}

// With atOrigin the joint stays at the origin, for a tail drawn as its own picture; otherwise the
// tail moves to the body's bent end.
void Fish::Tail(cairo_t* cr, bool atOrigin) const {
  std::vector<Pt> shape = TailShape();
  if (shape.empty()) return;
  double swing = p_.Sub("tail").Num("swing", 16) * kPi / 180 * swimAmp_;
  // The swing lags the body's bend by 0.9 radians and the flex below by 1.8, so the wave runs
  // backwards to the tail's tip.
  double angle = swing * std::sin(2 * kPi * swim_ - 0.9);
  double T = tailSize_ * B_;
  for (Pt& q : shape) {
    // Points at or ahead of the joint get 0 and do not flex; a point at -T gets the full amount.
    double f = std::clamp(-q.x / T, 0.0, 1.2);
    q.y += std::sin(2 * kPi * swim_ - 1.8) * 0.12 * T * f * f * swimAmp_;
    // Flex first, then turn about the joint, then move: turning after the move would swing the
    // tail round the body's centre.
    q = Rotate(q, {0, 0}, angle);
    if (!atOrigin) q = q + At(0, 0);
  }
  SmoothPath(cr, shape, true);
  StyledFill(cr, tailColor_, true, 0.9);
  Rays(cr, shape, tailColor_, p_.Sub("tail").Num("rays", p_.Num("detail", 0) > 0 ? 5 : 0));
}

void Fish::Spines(cairo_t* cr) const {
  Params s = p_.Sub("spines");
  if (!s.IsObject()) return;
  int count = static_cast<int>(s.Num("count", 10));
  // With the defaults the spines grow from 0.015 to 0.105 of the body's length as the fish puffs
  // up.
  double len = (s.Num("base", 0.015) + s.Num("length", 0.09) * puff_) * B_;
  if (len <= 0.5) return;
  Color c = s.Col("color", belly_c_.Darker(0.1));
  Pt centre = At(0.5, 0);
  for (int side = -1; side <= 1; side += 2) {
    for (int j = 0; j < count; ++j) {
      double u = 0.12 + 0.76 * (j + 0.5) / count;
      Pt e = At(u, side * 0.92);
      // Spines point away from the body's centre, so they fan out all round it.
      Pt dir = Normalised(e - centre);
      Pt perp{-dir.y, dir.x};
      double w = 0.022 * B_;
      std::vector<Pt> tri = {e + perp * w - dir * w, e + dir * len, e - perp * w - dir * w};
      PolyPath(cr, tri, true);
      StyledFill(cr, c, true, 0.5);
    }
  }
}

void Fish::Pectoral(cairo_t* cr) const {
  Params f = p_.Sub("pectoral");
  if (f.Has("show") && !f.Bool("show", true)) return;
  Pt root = At(f.Num("u", 0.56), f.Num("v", 0.25));
  double len = f.Num("size", 0.3) * (H0_ * 0.7 + B_ * 0.15);
  // 180 degrees points to the tail, and since y points down, larger angles lift the tip: 205 at
  // rest and 227 at a flap of 1 with the defaults.
  double a = (180 + f.Num("angle", 25) + flap_ * f.Num("flap", 22)) * kPi / 180;
  Pt dir{std::cos(a), std::sin(a)};
  Pt perp{-dir.y, dir.x};
  double w = len * f.Num("width", 0.32);
  std::vector<Pt> leaf = {root, root + dir * (len * 0.45) + perp * w, root + dir * len,
                          root + dir * (len * 0.5) - perp * (w * 0.6)};
  SmoothPath(cr, leaf, true);
  StyledFill(cr, f.Col("color", fin_), false, 0.8);
}

// Arms reaching forward from the nose (the cutter fish), waving with the swim.
void Fish::Tentacles(cairo_t* cr) const {
  Params t = p_.Sub("tentacles");
  if (!t.IsObject()) return;
  int count = static_cast<int>(t.Num("count", 5));
  double len = t.Num("length", 0.3) * B_;
  double thick = t.Num("width", 0.05) * H0_;
  Color c = t.Col("color", belly_c_);
  Pt root = At(0.97, 0.05);
  // All outlines go down before any colour, so no arm's outline cuts across its neighbour.
  for (int pass = 0; pass < 2; ++pass) {
    for (int j = 0; j < count; ++j) {
      // Five arms get -1, -0.5, 0, 0.5 and 1; the lower limit on the divisor gives a single arm 0.
      double spread = (j - (count - 1) / 2.0) / std::max(1.0, (count - 1) / 2.0);
      double wig = std::sin(2 * kPi * swim_ + j * 1.1) * 0.12 * len;
      Pt a = root + Pt{0, spread * H0_ * 0.18};
      Pt b = a + Pt{len * 0.5, spread * len * 0.25 + wig};
      Pt e = a + Pt{len * (0.85 + 0.15 * std::cos(j * 2.0)), spread * len * 0.45 - wig * 0.5};
      cairo_move_to(cr, a.x, a.y);
      cairo_curve_to(cr, b.x, b.y, b.x, b.y, e.x, e.y);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_width(cr, pass == 0 ? thick + width_ * 2 : thick);
      SetColor(cr, pass == 0 ? outline_ : c);
      cairo_stroke(cr);
    }
  }
}

void Fish::Lure(cairo_t* cr) const {
  Params l = p_.Sub("lure");
  if (!l.IsObject()) return;
  Pt base = At(l.Num("u", 0.86), -0.95);
  double len = l.Num("length", 0.4) * B_;
  double sway = std::sin(2 * kPi * swim_) * 0.06 * len;
  // Only the tip carries the sway, so the stalk stays rooted just inside the back edge.
  Pt tip = base + Pt{len * 0.55 + sway, -len * 0.35};
  Pt c1 = base + Pt{len * 0.05, -len * 0.75}, c2 = base + Pt{len * 0.55, -len * 0.8};
  cairo_move_to(cr, base.x, base.y);
  cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, tip.x, tip.y);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, width_ * 2.6);
  SetColor(cr, outline_);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, width_ * 1.1);
  SetColor(cr, fin_);
  cairo_stroke(cr);
  Color glow = l.Col("color", {1, 0.95, 0.5, 1});
  double r = l.Num("bulb", 0.05) * B_;
  Glow(cr, tip, r * 3.2, glow.WithAlpha(0.55));
  cairo_arc(cr, tip.x, tip.y, r, 0, 2 * kPi);
  SetColor(cr, outline_);
  cairo_set_line_width(cr, width_ * 1.2);
  cairo_stroke_preserve(cr);
  SetShadedFill(cr, glow.Lighter(0.4), 0.6, tip.y - r, tip.y + r);
  cairo_fill(cr);
}

}  // namespace murkwell::paint::fishfigure
