// The fish painter. A fish is described by its proportions and parts; every frame is drawn from
// the pose variables of its state ($swim, $mouth, $turn, $puff, $flap, $lunge, $blink).
//
// Drawing coordinates: px, origin at the body's centre, x towards the nose (fish face right),
// y pointing down. u runs along the body from the tail joint (0) to the nose (1); v runs across
// it from the back edge (-1) through the centre line (0) to the belly edge (+1).
#include <algorithm>
#include <cmath>

#include "Painters.h"

namespace murkwell::paint {

double Noise::Next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0;
}

namespace {

constexpr int kSamples = 40;

double Var(const Scope& s, const char* name, double def) {
  const double* v = s.Find(name);
  return v ? *v : def;
}

// Superellipse half: 1 at w = 0, 0 at w = 1; n = 2 is a circle, more is boxier, less is pointier.
double Cap(double w, double n) {
  w = std::clamp(w, 0.0, 1.0);
  return std::pow(std::max(0.0, 1 - std::pow(w, n)), 1 / n);
}

class Fish {
public:
  Fish(const LookDef& look, const Params& p) : p_(p) {
    const Scope& s = p.Vars();
    swim_ = Var(s, "swim", 0);
    swimAmp_ = Var(s, "swimAmp", 1);
    mouth_ = std::clamp(Var(s, "mouth", 0), 0.0, 1.0);
    turn_ = std::clamp(Var(s, "turn", 0), 0.0, 1.0);
    puff_ = std::clamp(Var(s, "puff", 0), 0.0, 1.0);
    flap_ = Var(s, "flap", 0);
    lunge_ = Var(s, "lunge", 0);
    blink_ = std::clamp(Var(s, "blink", 0), 0.0, 1.0);

    Params body = p.Sub("body"), tail = p.Sub("tail");
    tailSize_ = tail.Num("size", 0.32) * (1 - 0.35 * puff_);
    L_ = p.Num("length", 1) * look.ppu;
    B_ = L_ / (1 + tail.Num("size", 0.32) * 0.85);
    H0_ = body.Num("height", 0.4) * B_;
    H_ = H0_ + (B_ * 0.92 - H0_) * puff_;
    peak_ = body.Num("peak", 0.55);
    front_ = body.Num("front", 2.0) + (2.0 - body.Num("front", 2.0)) * puff_;
    back_ = body.Num("back", 1.8) + (2.0 - body.Num("back", 1.8)) * puff_;
    stalk_ = body.Num("stalk", 0.24) * (1 - 0.5 * puff_);
    belly_ = body.Num("belly", 1.0);
    backArch_ = body.Num("back_arch", 1.0);
    noseDrop_ = body.Num("nose_drop", 0.0) * (1 - puff_);
    snout_ = body.Num("snout", 0.0);
    snoutH_ = body.Num("snout_height", 0.12);
    bend_ = body.Num("bend", 0.06) * swimAmp_;

    Params colors = p.Sub("colors");
    top_ = colors.Col("top", {0.3, 0.5, 0.9, 1});
    belly_c_ = colors.Col("belly", top_.Lighter(0.6));
    mid_ = colors.Col("mid", Color::Mix(top_, belly_c_, 0.5));
    fin_ = colors.Col("fin", Color::Mix(top_, belly_c_, 0.35));
    tailColor_ = colors.Col("tail", fin_);
    outline_ = colors.Col("outline", top_.Darker(0.62));
    width_ = p.Num("outline_width", std::clamp(L_ * 0.02, 2.0, 6.0));
  }

  // --- geometry ---------------------------------------------------------------------

  double X(double u) const { return -B_ / 2 + u * B_; }
  double Centre(double u) const {
    double f = std::max(0.0, (u - 0.5) / 0.5);
    return noseDrop_ * H_ / 2 * f * f;
  }
  double Profile(double u, double n) const {
    double bodyEnd = 1 - snout_;
    double ub = u / bodyEnd;
    double g;
    if (ub >= 1) g = 0;
    else if (ub >= peak_) g = Cap((ub - peak_) / (1 - peak_), n);
    else g = stalk_ + (1 - stalk_) * Cap((peak_ - ub) / peak_, back_);
    if (snout_ > 0) {
      double start = bodyEnd - 0.08;
      if (u > start) {
        double w = (u - bodyEnd) / snout_;
        double gs = snoutH_ * (w <= 0 ? 1 : Cap(w, 5));
        g = std::max(g, gs);
      }
    }
    return g;
  }
  double TopHalf(double u) const { return H_ / 2 * backArch_ * Profile(u, front_); }
  double BottomHalf(double u) const { return H_ / 2 * belly_ * Profile(u, front_ * 0.9 + 0.2); }

  double BendAt(double x) const {
    double f = std::clamp((B_ / 2 - x) / B_, 0.0, 1.2);
    return bend_ * H0_ * std::sin(2 * kPi * swim_) * f * f;
  }
  Pt Bent(Pt q) const { return {q.x, q.y + BendAt(q.x)}; }

  // A point of the body by (u, v), bent by the swim.
  Pt At(double u, double v) const {
    double y = Centre(u) + (v < 0 ? v * TopHalf(u) : v * BottomHalf(u));
    return Bent({X(u), y});
  }

  static double SampleU(int k) {
    double f = static_cast<double>(k) / kSamples;
    return std::sin(f * kPi / 2) * 0.35 + f * 0.65;  // denser towards the nose
  }

  // --- the mouth ----------------------------------------------------------------------

  void BuildMouth() {
    Params m = p_.Sub("mouth");
    double depth = m.Num("depth", 0.16) * (0.75 + 0.5 * mouth_);
    mouthY_ = m.Num("y", 0.15);
    hinge_ = {X(1 - snout_ * 0.0) - depth * B_, Centre(1) + mouthY_ * H0_ / 2};
    gape_ = mouth_ * m.Num("open", 42) * kPi / 180;
  }
  // The jaws open by shearing: points ahead of the mouth corner move apart in proportion to their
  // distance from it, so the lips part without bulging the chin.
  Pt Jaw(Pt q, bool lower) const {
    if (gape_ <= 0 || q.x <= hinge_.x) return q;
    double ahead = q.x - hinge_.x;
    double drop = std::tan(gape_) * ahead;
    return {q.x - (lower ? drop * 0.12 : 0), q.y + (lower ? drop : -0.3 * drop)};
  }

  // --- outline ------------------------------------------------------------------------

  void BuildOutline() {
    top_pts_.clear();
    bottom_pts_.clear();
    for (int k = 0; k <= kSamples; ++k) {
      double u = SampleU(k);
      top_pts_.push_back(Jaw(At(u, -1), false));
      bottom_pts_.push_back(Jaw(At(u, 1), true));
    }
    // Close the nose to one point when the mouth is shut, so the lips meet.
    if (gape_ <= 0) bottom_pts_.back() = top_pts_.back();
  }

  // The body's outline from the tail joint over the back, round the nose and along the belly.
  // Closed for filling; left open for the outline so no line shows across the tail joint.
  void BodyPath(cairo_t* cr, bool closed = true) const {
    SmoothPath(cr, top_pts_, false);
    if (gape_ > 0.01) cairo_line_to(cr, hinge_.x, hinge_.y);
    std::vector<Pt> rev(bottom_pts_.rbegin(), bottom_pts_.rend());
    SmoothPath(cr, rev, false, false);
    if (closed) cairo_close_path(cr);
  }

  // --- parts --------------------------------------------------------------------------

  void Fins(cairo_t* cr, const char* key, double side) const {
    Params list = p_.Sub(key);
    if (!list.IsArray()) return;
    for (size_t i = 0; i < list.Size(); ++i) Fin(cr, list.At(i), side, static_cast<double>(i));
  }

  void Fin(cairo_t* cr, const Params& f, double side, double index) const {
    std::string type = f.Str("type", "round");
    double a = f.Num("from", 0.3), b = f.Num("to", 0.6);
    double h = f.Num("height", 0.3) * H0_ * (1 - 0.4 * puff_);
    double lean = f.Num("lean", 0.08) * B_;
    double sway = std::sin(2 * kPi * swim_ + 1.3 + index) * 0.025 * B_ * swimAmp_;
    Color color = f.Col("color", fin_);
    auto edge = [&](double u, double up, double back) {
      Pt e = At(u, side);
      return Pt{e.x - back - sway * up, e.y + side * up * h};
    };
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
      int spines = std::max(2, static_cast<int>(f.Num("spines", 5)));
      pts.push_back(inset(a));
      for (int j = 0; j < spines; ++j) {
        double uj = a + (b - a) * j / (spines - 1.0);
        double taper = 1.0 - 0.45 * j / (spines - 1.0);
        Pt tip = edge(uj, taper, lean);
        pts.push_back(tip);
        pts.push_back(tip);
        if (j + 1 < spines) pts.push_back(edge(uj + (b - a) / (spines - 1.0) * 0.55, taper * 0.5, lean * 0.6));
      }
      pts.push_back(edge(b, 0.05, lean * 0.2));
      pts.push_back(inset(b));
    } else if (type == "finlets") {
      int count = std::max(1, static_cast<int>(f.Num("count", 5)));
      for (int j = 0; j < count; ++j) {
        double uj = a + (b - a) * (j + 0.5) / count;
        double w = (b - a) / count * 0.4;
        std::vector<Pt> t = {inset(uj - w), edge(uj - w, 0.1, 0), edge(uj, 1.0, lean), edge(uj, 1.0, lean),
                             edge(uj + w, 0.1, 0), inset(uj + w)};
        SmoothPath(cr, t, true);
        StyledFill(cr, color, true, 0.8);
      }
      return;
    } else {
      f.Fail("type", "unknown fin type \"" + type + "\" (round, sail, shark, spiky, finlets)");
    }
    if (smooth) SmoothPath(cr, pts, true);
    StyledFill(cr, color, true, 1.0);
    Rays(cr, pts, color, f.Num("rays", p_.Num("detail", 0) > 0 ? 4 : 0));

    double filament = f.Num("filament", 0) * B_;
    if (filament > 0) {
      Pt tip = pts[pts.size() / 2];
      double wig = std::sin(2 * kPi * swim_ + index) * 0.15 * filament;
      cairo_move_to(cr, tip.x, tip.y);
      cairo_curve_to(cr, tip.x - filament * 0.4, tip.y + side * filament * 0.15 + wig, tip.x - filament * 0.8,
                     tip.y - side * filament * 0.05 + wig, tip.x - filament, tip.y + side * filament * 0.2 + wig);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_width(cr, width_ * 2.2);
      SetColor(cr, outline_);
      cairo_stroke_preserve(cr);
      cairo_set_line_width(cr, width_ * 0.9);
      SetColor(cr, color);
      cairo_stroke(cr);
    }
  }

  // Thin lines from the middle of a fin's root to its edge.
  void Rays(cairo_t* cr, const std::vector<Pt>& pts, const Color& color, double count) const {
    if (count <= 0 || pts.size() < 4) return;
    Pt root = Lerp(pts.front(), pts.back(), 0.5);
    cairo_save(cr);
    SmoothPath(cr, pts, true);
    cairo_clip(cr);
    SetColor(cr, color.Darker(0.35).WithAlpha(0.45));
    cairo_set_line_width(cr, std::max(1.0, width_ * 0.45));
    int n = static_cast<int>(count);
    for (int j = 1; j <= n; ++j) {
      double f = static_cast<double>(j) / (n + 1);
      Pt e = pts[static_cast<size_t>(1 + f * (pts.size() - 3))];
      cairo_move_to(cr, root.x, root.y);
      cairo_line_to(cr, Lerp(root, e, 0.92).x, Lerp(root, e, 0.92).y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
  }

  // Fill the current path with a shaded colour, sticker outline first.
  void StyledFill(cairo_t* cr, const Color& c, bool sticker, double shade) const {
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (sticker) {
      cairo_set_line_width(cr, width_ * 2);
      SetColor(cr, outline_);
      cairo_stroke_preserve(cr);
    }
    SetShadedFill(cr, c, shade, y0, y1);
    if (sticker) {
      cairo_fill(cr);
    } else {
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, width_);
      SetColor(cr, outline_);
      cairo_stroke(cr);
    }
  }

  // The tail in its own frame: joint at the origin, pointing towards -x.
  std::vector<Pt> TailShape() const {
    Params t = p_.Sub("tail");
    std::string type = t.Str("type", "fork");
    double T = tailSize_ * B_;
    double S = t.Num("spread", 0.55) * H0_ * (1 + 0.2 * puff_) * 0.5 * 2;
    S *= 0.5;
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

  void Tail(cairo_t* cr, bool atOrigin) const {
    std::vector<Pt> shape = TailShape();
    if (shape.empty()) return;
    double swing = p_.Sub("tail").Num("swing", 16) * kPi / 180 * swimAmp_;
    double angle = swing * std::sin(2 * kPi * swim_ - 0.9);
    double T = tailSize_ * B_;
    for (Pt& q : shape) {
      double f = std::clamp(-q.x / T, 0.0, 1.2);
      q.y += std::sin(2 * kPi * swim_ - 1.8) * 0.12 * T * f * f * swimAmp_;
      q = Rotate(q, {0, 0}, angle);
      if (!atOrigin) q = q + At(0, 0);
    }
    SmoothPath(cr, shape, true);
    StyledFill(cr, tailColor_, true, 0.9);
    Rays(cr, shape, tailColor_, p_.Sub("tail").Num("rays", p_.Num("detail", 0) > 0 ? 5 : 0));
  }

  void Spines(cairo_t* cr) const {
    Params s = p_.Sub("spines");
    if (!s.IsObject()) return;
    int count = static_cast<int>(s.Num("count", 10));
    double len = (s.Num("base", 0.015) + s.Num("length", 0.09) * puff_) * B_;
    if (len <= 0.5) return;
    Color c = s.Col("color", belly_c_.Darker(0.1));
    Pt centre = At(0.5, 0);
    for (int side = -1; side <= 1; side += 2) {
      for (int j = 0; j < count; ++j) {
        double u = 0.12 + 0.76 * (j + 0.5) / count;
        Pt e = At(u, side * 0.92);
        Pt dir = Normalised(e - centre);
        Pt perp{-dir.y, dir.x};
        double w = 0.022 * B_;
        std::vector<Pt> tri = {e + perp * w - dir * w, e + dir * len, e - perp * w - dir * w};
        PolyPath(cr, tri, true);
        StyledFill(cr, c, true, 0.5);
      }
    }
  }

  // --- body dressing ------------------------------------------------------------------

  void Patterns(cairo_t* cr) const {
    Params list = p_.Sub("patterns");
    if (!list.IsArray()) return;
    for (size_t i = 0; i < list.Size(); ++i) Pattern(cr, list.At(i));
  }

  void Pattern(cairo_t* cr, const Params& pat) const {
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
          double curve = bow * (1 - v * v);
          left.push_back(At(std::clamp(u - w / 2 + curve, 0.0, 1.0), v));
          right.push_back(At(std::clamp(u + w / 2 + curve, 0.0, 1.0), v));
        }
        std::vector<Pt> poly = left;
        poly.insert(poly.end(), right.rbegin(), right.rend());
        SmoothPath(cr, poly, true);
        if (edged) {
          Color e = pat.Col("edge", {});
          SetColor(cr, e);
          cairo_set_line_width(cr, width_ * 1.6);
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
      Noise rng(static_cast<uint64_t>(pat.Num("seed", 7)));
      int count = static_cast<int>(pat.Num("count", 12));
      double r0 = pat.Num("min", 0.04) * H0_, r1 = pat.Num("max", 0.08) * H0_;
      double u0 = pat.Num("from", 0.1), u1 = pat.Num("to", 0.9);
      double v0 = pat.Num("top", -0.9), v1 = pat.Num("bottom", 0.9);
      bool ring = pat.Bool("ring", false);
      for (int j = 0; j < count; ++j) {
        Pt q = At(rng.Range(u0, u1), rng.Range(v0, v1));
        double r = rng.Range(r0, r1);
        cairo_new_sub_path(cr);
        cairo_arc(cr, q.x, q.y, r, 0, 2 * kPi);
        if (ring) {
          cairo_set_line_width(cr, r * 0.45);
          cairo_stroke(cr);
        }
      }
      if (!ring) cairo_fill(cr);
    } else if (type == "patch" || type == "eyespot") {
      Pt q = At(pat.Num("u", 0.5), pat.Num("v", 0));
      double rx = pat.Num("rx", 0.1) * B_, ry = pat.Num("ry", 0.2) * H0_;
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
        poly.push_back(At(u, v + wave * std::sin(u * waves * 2 * kPi)));
      }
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
        cairo_stroke(cr);
      }
    } else if (type == "scales") {
      double size = pat.Num("size", 0.06);
      cairo_set_line_width(cr, std::max(1.0, width_ * 0.5));
      for (double u = 0.12; u < 0.82; u += size * 1.2) {
        for (double v = -0.8; v < 0.85; v += size * 2.4 * B_ / std::max(H0_, 1.0)) {
          Pt q = At(u + ((static_cast<int>((v + 1) * 10) % 2) ? size * 0.6 : 0), v);
          double r = size * B_ * 0.55;
          cairo_new_sub_path(cr);
          cairo_arc(cr, q.x, q.y, r, kPi * 0.6, kPi * 1.4);
        }
      }
      cairo_stroke(cr);
    } else {
      pat.Fail("type", "unknown pattern \"" + type + "\" (bands, stripes, spots, patch, eyespot, back, lines, scales)");
    }
  }

  void Gloss(cairo_t* cr) const {
    Pt q = At(0.62, -0.52);
    cairo_save(cr);
    cairo_translate(cr, q.x, q.y);
    cairo_rotate(cr, -0.08);
    cairo_scale(cr, B_ * 0.24, H_ * 0.13);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_pattern_t* pat = cairo_pattern_create_radial(q.x, q.y, 0, q.x, q.y, B_ * 0.24);
    cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, 0.38);
    cairo_pattern_add_color_stop_rgba(pat, 1, 1, 1, 1, 0);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
  }

  void Gill(cairo_t* cr) const {
    Params g = p_.Sub("gill");
    if (g.Has("show") && !g.Bool("show", true)) return;
    double u = g.Num("u", p_.Sub("eye").Num("u", 0.8) - 0.17);
    Pt a = At(u, -0.55), b = At(u + 0.02, 0.6), c = At(u - 0.07, 0.05);
    cairo_move_to(cr, a.x, a.y);
    cairo_curve_to(cr, c.x, c.y, c.x, c.y, b.x, b.y);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width_ * 0.8);
    SetColor(cr, outline_.WithAlpha(0.55));
    cairo_stroke(cr);
  }

  void MouthInside(cairo_t* cr) const {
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
      cairo_fill_preserve(cr);
      cairo_save(cr);
      cairo_clip(cr);
      Pt tongue = Lerp(hinge_, Lerp(up, low, 0.7), 0.35);
      cairo_save(cr);
      cairo_translate(cr, tongue.x, tongue.y);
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
          if ((towards - from).x * n.x + (towards - from).y * n.y < 0) n = n * -1;
          for (int j = 0; j < count; ++j) {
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
        double s = toothSize * std::min(1.0, mouth_ * 2.5);
        row(up, hinge_, low, teethCount, s);
        row(low, hinge_, up, std::max(1, teethCount - 1), s * 0.85);
      }
    } else {
      // Shut: a small smiling line from the nose to the corner of the mouth.
      Pt nose = top_pts_.back();
      Pt corner = hinge_;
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
      double f = 0.18 + 0.3 * j;
      Pt base = Lerp(up, hinge_, f);
      Pt d = Normalised(hinge_ - up);
      Pt n{-d.y, d.x};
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

  void Eye(cairo_t* cr) const {
    Params e = p_.Sub("eye");
    Pt q = At(e.Num("u", 0.8), e.Num("v", -0.28));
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
    Pt ic = q + Pt{R * 0.22, R * 0.05};
    cairo_arc(cr, ic.x, ic.y, ir, 0, 2 * kPi);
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
      double edge = q.y - R + 2 * R * lid;
      cairo_rectangle(cr, q.x - R * 1.2, q.y - R * 1.2, R * 2.4, edge - (q.y - R * 1.2));
      SetColor(cr, top_.Lighter(0.1));
      cairo_fill(cr);
      cairo_move_to(cr, q.x - R * 1.1, edge);
      cairo_line_to(cr, q.x + R * 1.1, edge);
      SetColor(cr, outline_);
      cairo_set_line_width(cr, width_ * 1.2);
      cairo_stroke(cr);
      cairo_restore(cr);
      cairo_arc(cr, q.x, q.y, R, 0, 2 * kPi);
      SetColor(cr, outline_);
      cairo_set_line_width(cr, width_ * 0.8);
      cairo_stroke(cr);
    }
    // Brow: positive angles frown (inner end down, towards the nose).
    if (e.Has("brow")) {
      double a = e.Num("brow", 20) * kPi / 180;
      Pt c = q + Pt{0, -R * 1.15};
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

  void Pectoral(cairo_t* cr) const {
    Params f = p_.Sub("pectoral");
    if (f.Has("show") && !f.Bool("show", true)) return;
    Pt root = At(f.Num("u", 0.56), f.Num("v", 0.25));
    double len = f.Num("size", 0.3) * (H0_ * 0.7 + B_ * 0.15);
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
  void Tentacles(cairo_t* cr) const {
    Params t = p_.Sub("tentacles");
    if (!t.IsObject()) return;
    int count = static_cast<int>(t.Num("count", 5));
    double len = t.Num("length", 0.3) * B_;
    double thick = t.Num("width", 0.05) * H0_;
    Color c = t.Col("color", belly_c_);
    Pt root = At(0.97, 0.05);
    for (int pass = 0; pass < 2; ++pass) {
      for (int j = 0; j < count; ++j) {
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

  void Lure(cairo_t* cr) const {
    Params l = p_.Sub("lure");
    if (!l.IsObject()) return;
    Pt base = At(l.Num("u", 0.86), -0.95);
    double len = l.Num("length", 0.4) * B_;
    double sway = std::sin(2 * kPi * swim_) * 0.06 * len;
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

  // --- the whole fish -----------------------------------------------------------------

  void Paint(cairo_t* cr, FrameInfo& info) {
    std::string part = p_.Sub("tail").Str("separate", "none");
    cairo_save(cr);
    // Turning squeezes the fish edge-on; lunging throws it forward.
    cairo_translate(cr, lunge_ * B_ * 0.12, 0);
    cairo_scale(cr, (1 - 0.72 * turn_) * (1 + 0.08 * lunge_), 1 + 0.06 * turn_);

    if (part == "only") {
      Tail(cr, true);
      info.anchors.push_back({"joint", {0, 0}});
      cairo_restore(cr);
      return;
    }
    if (part != "none" && part != "body")
      p_.Sub("tail").Fail("separate", "expected \"none\", \"body\" or \"only\"");

    BuildMouth();
    BuildOutline();

    // Behind the body: spines, fins on the back and belly, the tail.
    Spines(cr);
    Tentacles(cr);
    Fins(cr, "dorsal", -1);
    Fins(cr, "ventral", 1);
    if (part == "none") Tail(cr, false);

    // The body, its patterns and shading.
    BodyPath(cr, part == "body");
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width_ * 2);
    SetColor(cr, outline_);
    cairo_stroke(cr);
    BodyPath(cr);
    double yTop = Centre(0.5) - H_ / 2, yBottom = Centre(0.5) + H_ / 2 * belly_;
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, yTop, 0, yBottom);
    Color t0 = top_.Lighter(0.12), b0 = belly_c_;
    cairo_pattern_add_color_stop_rgba(grad, 0, t0.r, t0.g, t0.b, 1);
    cairo_pattern_add_color_stop_rgba(grad, 0.5, mid_.r, mid_.g, mid_.b, 1);
    cairo_pattern_add_color_stop_rgba(grad, 1, b0.r, b0.g, b0.b, 1);
    cairo_set_source(cr, grad);
    cairo_fill(cr);
    cairo_pattern_destroy(grad);

    cairo_save(cr);
    BodyPath(cr);
    cairo_clip(cr);
    Patterns(cr);
    // A soft darker rim along the belly gives the body roundness.
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, yTop, 0, yBottom);
    cairo_pattern_add_color_stop_rgba(rim, 0.6, 0, 0, 0.1, 0);
    cairo_pattern_add_color_stop_rgba(rim, 1, 0, 0, 0.1, 0.22);
    cairo_set_source(cr, rim);
    cairo_paint(cr);
    cairo_pattern_destroy(rim);
    Gloss(cr);
    Gill(cr);
    cairo_restore(cr);

    MouthInside(cr);
    Eye(cr);
    Pectoral(cr);
    Lure(cr);

    info.anchors.push_back({"mouth", Lerp(top_pts_.back(), hinge_, 0.3)});
    info.anchors.push_back({"tail", At(0, 0)});
    cairo_restore(cr);
    // The anchors follow the turn squeeze too.
    for (auto& a : info.anchors) a.at = {a.at.x * (1 - 0.72 * turn_) * (1 + 0.08 * lunge_) + lunge_ * B_ * 0.12, a.at.y};
  }

private:
  const Params& p_;
  double swim_, swimAmp_, mouth_, turn_, puff_, flap_, lunge_, blink_;
  double L_, B_, H0_, H_, tailSize_;
  double peak_, front_, back_, stalk_, belly_, backArch_, noseDrop_, snout_, snoutH_, bend_;
  Color top_, belly_c_, mid_, fin_, tailColor_, outline_;
  double width_;
  double mouthY_ = 0, gape_ = 0;
  Pt hinge_;
  std::vector<Pt> top_pts_, bottom_pts_;
};

}  // namespace

void PaintFish(cairo_t* cr, const LookDef& look, const Params& params, FrameInfo& info) {
  Fish fish(look, params);
  fish.Paint(cr, info);
}

}  // namespace murkwell::paint
