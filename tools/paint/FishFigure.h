// The fish figure the fish painter draws, shared by its files: FishPainter.cpp (the body, its
// outline and mouth, and the order of the whole frame), FishFins.cpp (fins, tail, spines, arms
// and lure) and FishDetails.cpp (patterns, gloss, gill, the open mouth and the eye).
//
// A fish is described by its proportions and parts; every frame is drawn from the pose
// variables of its state ($swim, $mouth, $turn, $puff, $flap, $lunge, $blink).
//
// Drawing coordinates: px, origin at the body's centre, x towards the nose (fish face right),
// y pointing down. u runs along the body from the tail joint (0) to the nose (1); v runs across
// it from the back edge (-1) through the centre line (0) to the belly edge (+1).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "Painters.h"

namespace murkwell::paint::fishfigure {

inline constexpr int kSamples = 40;

inline double Var(const Scope& s, const char* name, double def) {
  const double* v = s.Find(name);
  return v ? *v : def;
}

// Superellipse half: 1 at w = 0, 0 at w = 1; n = 2 is a circle, more is boxier, less is pointier.
inline double Cap(double w, double n) {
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

  // --- the mouth, the outline and the whole frame (FishPainter.cpp) --------------------

  void BuildMouth();
  Pt Jaw(Pt q, bool lower) const;
  void BuildOutline();
  void BodyPath(cairo_t* cr, bool closed = true) const;
  void Paint(cairo_t* cr, FrameInfo& info);

  // --- fins, tail and other parts (FishFins.cpp) ---------------------------------------

  void Fins(cairo_t* cr, const char* key, double side) const;
  void Fin(cairo_t* cr, const Params& f, double side, double index) const;
  void Rays(cairo_t* cr, const std::vector<Pt>& pts, const Color& color, double count) const;
  void StyledFill(cairo_t* cr, const Color& c, bool sticker, double shade) const;
  std::vector<Pt> TailShape() const;
  void Tail(cairo_t* cr, bool atOrigin) const;
  void Spines(cairo_t* cr) const;
  void Pectoral(cairo_t* cr) const;
  void Tentacles(cairo_t* cr) const;
  void Lure(cairo_t* cr) const;

  // --- body dressing, mouth inside and eye (FishDetails.cpp) ---------------------------

  void Patterns(cairo_t* cr) const;
  void Pattern(cairo_t* cr, const Params& pat) const;
  void Gloss(cairo_t* cr) const;
  void Gill(cairo_t* cr) const;
  void MouthInside(cairo_t* cr) const;
  void Eye(cairo_t* cr) const;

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

}  // namespace murkwell::paint::fishfigure
