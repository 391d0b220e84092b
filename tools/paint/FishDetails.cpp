// The fish painter's body dressing (patterns, gloss, gill), the inside of the open mouth and
// the eye.

#include "FishFigure.h"

namespace murkwell::paint::fishfigure {

// A "patterns" value that is not a list draws nothing. Entries are painted in list order, so later
// ones cover earlier ones.
void Fish::Patterns(cairo_t* cr) const {
  Params list = p_.Sub("patterns");
  if (!list.IsArray()) return;
  for (size_t i = 0; i < list.Size(); ++i) Pattern(cr, list.At(i));
}

// Each branch places its shapes through At in body coordinates u and v, then strokes or fills them
// in drawing coordinates. The source colour is set once up front, so a branch that changes it has
// to put it back before painting its main shape. An unknown type is reported through Fail.
void Fish::Pattern(cairo_t* cr, const Params& pat) const {
  std::string type = pat.Str("type", "");
  Color c = pat.Col("color", top_.Darker(0.3));
  SetColor(cr, c);
  if (type == "bands") {
    Params at = pat.Sub("at");
    double w = pat.Num("width", 0.08);
    double bow = pat.Num("bow", 0.04);
    bool edged = pat.HasCol("edge");
    for (size_t k = 0; k < at.Size(); ++k) {
      double u = at.Num(k);
      std::vector<Pt> left, right;
      for (int j = 0; j <= 12; ++j) {
        double v = -1.2 + 2.4 * j / 12.0;
        // Shifts the band along u by a parabola: the full bow at v = 0, nothing at v = 1 or -1,
        // and slightly the other way beyond. With bow 0.04 the ends at v = 1.2 and -1.2 shift by
        // about -0.018.
        double curve = bow * (1 - v * v);
        // The clamp keeps a band near either end within u 0..1, so it narrows there instead of
        // running past.
        left.push_back(At(std::clamp(u - w / 2 + curve, 0.0, 1.0), v));
        right.push_back(At(std::clamp(u + w / 2 + curve, 0.0, 1.0), v));
      }
      std::vector<Pt> poly = left;
      // The second side is added backwards so that the outline runs round the band; in forward
      // order it would cross itself.
      poly.insert(poly.end(), right.rbegin(), right.rend());
      SmoothPath(cr, poly, true);
      if (edged) {
        Color e = pat.Col("edge", {});
        SetColor(cr, e);
        cairo_set_line_width(cr, width_ * 1.6);
        // The edge is stroked first and the path kept, so the fill then hides its inner half and
        // about 0.8 of width_ remains outside.
        cairo_stroke_preserve(cr);
      }
      SetColor(cr, c);
      cairo_fill(cr);
    }
  } else if (type == "stripes") {
    Params at = pat.Sub("at");
    double w = pat.Num("width", 0.12);
    double u0 = pat.Num("from", 0.0), u1 = pat.Num("to", 1.0);
    for (size_t k = 0; k < at.Size(); ++k) {
      double v = at.Num(k);
      std::vector<Pt> a, b;
      for (int j = 0; j <= 16; ++j) {
        double u = u0 + (u1 - u0) * j / 16.0;
        // A tapered stripe has a fifth of its thickness at the ends and all of it in the middle:
        // width 0.12 goes from 0.024 to 0.12 and back.
        double taper = pat.Bool("taper", false) ? std::sin(kPi * j / 16.0) * 0.8 + 0.2 : 1.0;
        a.push_back(At(u, v - w / 2 * taper));
        b.push_back(At(u, v + w / 2 * taper));
      }
      std::vector<Pt> poly = a;
      poly.insert(poly.end(), b.rbegin(), b.rend());
      SmoothPath(cr, poly, true);
      cairo_fill(cr);
    }
  } else if (type == "spots") {
    // The generator is built from the recipe's seed on each call, so the layout follows from the
    // seed and not from what was drawn before.
    Noise rng(static_cast<uint64_t>(pat.Num("seed", 7)));
    int count = static_cast<int>(pat.Num("count", 12));
    double r0 = pat.Num("min", 0.04) * H0_, r1 = pat.Num("max", 0.08) * H0_;
    double u0 = pat.Num("from", 0.1), u1 = pat.Num("to", 0.9);
    double v0 = pat.Num("top", -0.9), v1 = pat.Num("bottom", 0.9);
    bool ring = pat.Bool("ring", false);
    for (int j = 0; j < count; ++j) {
      Pt q = At(rng.Range(u0, u1), rng.Range(v0, v1));
      double r = rng.Range(r0, r1);
      // Without a new sub-path cairo_arc would draw a line from the previous circle to this one.
      cairo_new_sub_path(cr);
      cairo_arc(cr, q.x, q.y, r, 0, 2 * kPi);
      // Rings are stroked one by one because their line width depends on their own radius. Plain
      // spots gather in one path and are filled together below, so overlaps of a translucent
      // colour do not darken.
      if (ring) {
        cairo_set_line_width(cr, r * 0.45);
        cairo_stroke(cr);
      }
    }
    if (!ring) cairo_fill(cr);
  } else if (type == "patch" || type == "eyespot") {
    Pt q = At(pat.Num("u", 0.5), pat.Num("v", 0));
    double rx = pat.Num("rx", 0.1) * B_, ry = pat.Num("ry", 0.2) * H0_;
    // Save and restore cover only the matrix here. The path is not part of the saved state, so the
    // ellipse survives the restore and is filled afterwards.
    cairo_save(cr);
    cairo_translate(cr, q.x, q.y);
    cairo_rotate(cr, pat.Num("angle", 0) * kPi / 180);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    if (type == "eyespot") {
      SetColor(cr, pat.Col("ring", {1, 1, 1, 1}));
      cairo_fill(cr);
      cairo_save(cr);
      cairo_translate(cr, q.x, q.y);
      cairo_scale(cr, rx * 0.68, ry * 0.68);
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      cairo_restore(cr);
      SetColor(cr, c);
    }
    cairo_fill(cr);
  } else if (type == "back") {
    // A cap of colour over the back, down to a wavy line.
    double v = pat.Num("v", -0.2), wave = pat.Num("wave", 0.0), waves = pat.Num("waves", 4);
    std::vector<Pt> poly;
    for (int j = 0; j <= 24; ++j) {
      double u = j / 24.0;
      // "waves" counts full swings over u 0..1. With the default 4, the 24 steps give 6 samples
      // per swing; higher counts are drawn more coarsely.
      poly.push_back(At(u, v + wave * std::sin(u * waves * 2 * kPi)));
    }
    // Returns along v = -1.3, beyond the wavy edge, to close the shape on the back's side.
    for (int j = 24; j >= 0; --j) poly.push_back(At(j / 24.0, -1.3));
    SmoothPath(cr, poly, true);
    cairo_fill(cr);
  } else if (type == "lines") {
    Params lines = pat.Sub("lines");
    cairo_set_line_width(cr, pat.Num("width", 0.03) * H0_);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (size_t k = 0; k < lines.Size(); ++k) {
      Params line = lines.At(k);
      std::vector<Pt> pts;
      for (size_t j = 0; j < line.Size(); ++j) pts.push_back(At(line.At(j).Num(0), line.At(j).Num(1)));
      SmoothPath(cr, pts, false);
      // Stroking inside the loop lets each line start a fresh path. A line without points adds
      // nothing and strokes nothing.
      cairo_stroke(cr);
    }
  } else if (type == "scales") {
    double size = pat.Num("size", 0.06);
    cairo_set_line_width(cr, std::max(1.0, width_ * 0.5));
    for (double u = 0.12; u < 0.82; u += size * 1.2) {
      // The row step is converted from body length to body height, so the spacing keeps its
      // proportion on slim and tall fish. With size 0.06, B_ 200 and H0_ 50 it is 0.576 in v.
      for (double v = -0.8; v < 0.85; v += size * 2.4 * B_ / std::max(H0_, 1.0)) {
        Pt q = At(u + ((static_cast<int>((v + 1) * 10) % 2) ? size * 0.6 : 0), v);
        double r = size * B_ * 0.55;
        cairo_new_sub_path(cr);
        // An open arc of 144 degrees, centred on the negative x direction. The arcs collect in one
        // path and are stroked together after the loops.
        cairo_arc(cr, q.x, q.y, r, kPi * 0.6, kPi * 1.4);
      }
    }
    cairo_stroke(cr);
  } else {
    pat.Fail("type", "unknown pattern \"" + type + "\" (bands, stripes, spots, patch, eyespot, back, lines, scales)");
  }
}

void Fish::Gloss(cairo_t* cr) const {
  Pt q = At(0.62, -0.52);
  cairo_save(cr);
  cairo_translate(cr, q.x, q.y);
  cairo_rotate(cr, -0.08);
  cairo_scale(cr, B_ * 0.24, H_ * 0.13);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  // The gradient is made after the restore, so it is circular with the ellipse's long half-axis as
  // its radius. It reaches zero at the two tips, while the long sides keep a visible edge: for B_
  // 200 and H_ 100 the half-axes are 48 and 13, and alpha there is about 0.28.
  cairo_pattern_t* pat = cairo_pattern_create_radial(q.x, q.y, 0, q.x, q.y, B_ * 0.24);
  cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, 0.38);
  cairo_pattern_add_color_stop_rgba(pat, 1, 1, 1, 1, 0);
  cairo_set_source(cr, pat);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
}

void Fish::Gill(cairo_t* cr) const {
  Params g = p_.Sub("gill");
  if (g.Has("show") && !g.Bool("show", true)) return;
  // By default the gill follows the eye, 0.17 lower in u: an eye at 0.8 puts it at 0.63.
  double u = g.Num("u", p_.Sub("eye").Num("u", 0.8) - 0.17);
  Pt a = At(u, -0.55), b = At(u + 0.02, 0.6), c = At(u - 0.07, 0.05);
  cairo_move_to(cr, a.x, a.y);
  // Using c for both control points pulls the curve firmly to one side, towards lower u.
  cairo_curve_to(cr, c.x, c.y, c.x, c.y, b.x, b.y);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, width_ * 0.8);
  SetColor(cr, outline_.WithAlpha(0.55));
  cairo_stroke(cr);
}

// Draws either the open mouth or a closed smile, depending on gape_, and then the fangs in both
// cases. The last points of the upper and lower body outlines serve as the jaw tips, so both lists
// must already be filled.
void Fish::MouthInside(cairo_t* cr) const {
  Params m = p_.Sub("mouth");
  Pt up = top_pts_.back(), low = bottom_pts_.back();
  Color teeth = m.Col("teeth_color", {1, 1, 0.96, 1});
  double toothSize = m.Num("tooth_size", 0.05) * B_;
  int teethCount = static_cast<int>(m.Num("teeth", 0));
  if (gape_ > 0.01) {
    std::vector<Pt> gap = {up, hinge_, low};
    PolyPath(cr, gap, true);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, m.Col("inside", {0.45, 0.08, 0.14, 1}));
    // The path is kept because the same triangle becomes the clip for the tongue. That clip is
    // lifted before the teeth, whose outlines may cross the edge.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Lies 35% of the way from the hinge to a point low in the opening. With the hinge at (0,0)
    // and tips at (10,-5) and (10,5) it is (3.5, 0.7).
    Pt tongue = Lerp(hinge_, Lerp(up, low, 0.7), 0.35);
    cairo_save(cr);
    cairo_translate(cr, tongue.x, tongue.y);
    // The added 1 px keeps the vertical scale above zero when the jaws almost meet; Cairo cannot
    // work with a matrix scaled to zero.
    cairo_scale(cr, Length(up - hinge_) * 0.35, Length(low - up) * 0.18 + 1);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    SetColor(cr, {0.95, 0.45, 0.5, 1});
    cairo_fill(cr);
    cairo_restore(cr);
    // Teeth along both jaws, pointing into the gap.
    if (teethCount > 0) {
      auto row = [&](Pt from, Pt to, Pt towards, int count, double size) {
        Pt d = to - from;
        Pt n = Normalised(Pt{-d.y, d.x});
        // The normal is flipped when it faces away from the other jaw, so one routine serves both
        // rows.
        if ((towards - from).x * n.x + (towards - from).y * n.y < 0) n = n * -1;
        for (int j = 0; j < count; ++j) {
          // Spreads the teeth evenly and leaves the hinge corner free: four teeth stand at 0.18,
          // 0.38, 0.58 and 0.78 of the jaw.
          double f = 0.08 + 0.8 * (j + 0.5) / count;
          Pt base = Lerp(from, to, f);
          Pt along = Normalised(d) * (size * 0.55);
          std::vector<Pt> tri = {base - along, base + n * size, base + along};
          PolyPath(cr, tri, true);
          SetColor(cr, teeth);
          cairo_fill_preserve(cr);
          SetColor(cr, outline_.WithAlpha(0.7));
          cairo_set_line_width(cr, std::max(0.8, width_ * 0.35));
          cairo_stroke(cr);
        }
      };
      // Teeth grow with the opening and reach full size at mouth_ 0.4; at 0.2 they are half as
      // large.
      double s = toothSize * std::min(1.0, mouth_ * 2.5);
      row(up, hinge_, low, teethCount, s);
      // The lower row has one tooth fewer, but at least one, and smaller teeth, which staggers it
      // against the upper row.
      row(low, hinge_, up, std::max(1, teethCount - 1), s * 0.85);
    }
  } else {
    // Shut: a small smiling line from the nose to the corner of the mouth.
    Pt nose = top_pts_.back();
    Pt corner = hinge_;
    // The middle sags by "smile" times the line's length, and the corner end is lifted by 60% of
    // that. For 50 px and 0.22 the sag is 11 px and the lift 6.6 px.
    Pt mid = Lerp(nose, corner, 0.5) + Pt{0, Length(corner - nose) * m.Num("smile", 0.22)};
    cairo_move_to(cr, nose.x - width_ * 0.3, nose.y);
    cairo_curve_to(cr, mid.x, mid.y, mid.x, mid.y, corner.x, corner.y - Length(corner - nose) * m.Num("smile", 0.22) * 0.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width_ * 0.9);
    SetColor(cr, outline_);
    cairo_stroke(cr);
  }
  // Fangs stay visible with the mouth shut.
  int fangs = static_cast<int>(m.Num("fangs", 0));
  for (int j = 0; j < fangs; ++j) {
    // Fangs stand at 0.18, 0.48 and 0.78 of the upper jaw, so three fit before the hinge.
    double f = 0.18 + 0.3 * j;
    Pt base = Lerp(up, hinge_, f);
    Pt d = Normalised(hinge_ - up);
    Pt n{-d.y, d.x};
    // With the mouth shut there is no gap to aim at, so the normal is simply made to point down.
    if (n.y < 0) n = n * -1;
    double size = toothSize * 1.5;
    std::vector<Pt> tri = {base - d * (size * 0.4), base + n * size + d * (size * 0.1), base + d * (size * 0.4)};
    PolyPath(cr, tri, true);
    SetColor(cr, teeth);
    cairo_fill_preserve(cr);
    SetColor(cr, outline_);
    cairo_set_line_width(cr, std::max(1.0, width_ * 0.5));
    cairo_stroke(cr);
  }
}

// Paints from back to front: white, iris, pupil, glints, lid, brow and blush. Nearly all sizes
// derive from R, so "size" scales the whole eye.
void Fish::Eye(cairo_t* cr) const {
  Params e = p_.Sub("eye");
  Pt q = At(e.Num("u", 0.8), e.Num("v", -0.28));
  // Mixes body height and length, so a very slim fish still gets a usable eye: size 0.15 with H0_
  // 100 and B_ 200 gives 15 px.
  double R = e.Num("size", 0.15) * (H0_ * 0.6 + B_ * 0.2);
  Color iris = e.Col("iris", {0.12, 0.1, 0.2, 1});
  // Sclera.
  cairo_arc(cr, q.x, q.y, R, 0, 2 * kPi);
  SetColor(cr, outline_);
  cairo_set_line_width(cr, width_ * 1.6);
  cairo_stroke_preserve(cr);
  SetShadedFill(cr, {1, 1, 1, 1}, 0.25, q.y - R, q.y + R);
  cairo_fill(cr);
  // Iris and pupil look forward.
  double ir = R * e.Num("iris_size", 0.66);
  // The shift to the right makes the eye look ahead. At the default size the iris reaches about
  // 0.89 R from the eye's centre and stays inside the white; from about 0.77 upwards "iris_size"
  // would cross the rim.
  Pt ic = q + Pt{R * 0.22, R * 0.05};
  cairo_arc(cr, ic.x, ic.y, ir, 0, 2 * kPi);
  // The inner focus sits below the iris centre, which puts the lighter colour in its lower part.
  cairo_pattern_t* pat = cairo_pattern_create_radial(ic.x, ic.y + ir * 0.3, 0, ic.x, ic.y, ir);
  Color inner = iris.Lighter(0.35);
  cairo_pattern_add_color_stop_rgba(pat, 0, inner.r, inner.g, inner.b, 1);
  cairo_pattern_add_color_stop_rgba(pat, 1, iris.r, iris.g, iris.b, 1);
  cairo_set_source(cr, pat);
  cairo_fill(cr);
  cairo_pattern_destroy(pat);
  cairo_arc(cr, ic.x + ir * 0.05, ic.y, ir * e.Num("pupil", 0.55), 0, 2 * kPi);
  cairo_set_source_rgb(cr, 0.02, 0.02, 0.05);
  cairo_fill(cr);
  cairo_arc(cr, ic.x - ir * 0.3, ic.y - ir * 0.35, ir * 0.32, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_fill(cr);
  cairo_arc(cr, ic.x + ir * 0.35, ic.y + ir * 0.3, ir * 0.13, 0, 2 * kPi);
  cairo_fill(cr);
  // Lid: sleepy or blinking.
  double lid = std::max(e.Num("lid", 0), blink_);
  if (lid > 0.01) {
    cairo_save(cr);
    cairo_arc(cr, q.x, q.y, R, 0, 2 * kPi);
    cairo_clip(cr);
    // A lid of 0 puts the edge at the top of the eye, 0.5 at its centre and 1 at the bottom.
    double edge = q.y - R + 2 * R * lid;
    // Deliberately larger than the eye above and at the sides; the clip trims it to the circle.
    cairo_rectangle(cr, q.x - R * 1.2, q.y - R * 1.2, R * 2.4, edge - (q.y - R * 1.2));
    SetColor(cr, top_.Lighter(0.1));
    cairo_fill(cr);
    cairo_move_to(cr, q.x - R * 1.1, edge);
    cairo_line_to(cr, q.x + R * 1.1, edge);
    SetColor(cr, outline_);
    cairo_set_line_width(cr, width_ * 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The lid has covered the inner half of the eye's outline, so the rim is drawn again once the
    // clip is gone.
    cairo_arc(cr, q.x, q.y, R, 0, 2 * kPi);
    SetColor(cr, outline_);
    cairo_set_line_width(cr, width_ * 0.8);
    cairo_stroke(cr);
  }
  // Brow: positive angles frown (inner end down, towards the nose).
  if (e.Has("brow")) {
    double a = e.Num("brow", 20) * kPi / 180;
    Pt c = q + Pt{0, -R * 1.15};
    // Both ends turn about the brow's centre. At 20 degrees the right end drops by about 0.32 R
    // and the left end rises as much.
    Pt l = Rotate(c + Pt{-R * 0.95, 0}, c, a), r = Rotate(c + Pt{R * 0.95, 0}, c, a);
    cairo_move_to(cr, l.x, l.y);
    cairo_line_to(cr, r.x, r.y);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, std::max(width_ * 2.2, R * 0.32));
    SetColor(cr, outline_);
    cairo_stroke(cr);
  }
  if (e.HasCol("blush")) {
    Pt b = q + Pt{-R * 0.2, R * 1.55};
    cairo_save(cr);
    cairo_translate(cr, b.x, b.y);
    cairo_scale(cr, R * 0.75, R * 0.42);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    SetColor(cr, e.Col("blush", {}));
    cairo_fill(cr);
  }
}

}  // namespace murkwell::paint::fishfigure
