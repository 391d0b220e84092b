// The fish painter: a frame of a fish, drawn in order from the parts behind the body to the eye
// and lure in front, with the body's outline and mouth. The figure and its coordinates are in
// FishFigure.h.

#include "FishFigure.h"

namespace murkwell::paint {

double Noise::Next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0;
}

namespace fishfigure {

void Fish::BuildMouth() {
  Params m = p_.Sub("mouth");
  double depth = m.Num("depth", 0.16) * (0.75 + 0.5 * mouth_);
  mouthY_ = m.Num("y", 0.15);
  hinge_ = {X(1 - snout_ * 0.0) - depth * B_, Centre(1) + mouthY_ * H0_ / 2};
  gape_ = mouth_ * m.Num("open", 42) * kPi / 180;
}

// The jaws open by shearing: points ahead of the mouth corner move apart in proportion to their
// distance from it, so the lips part without bulging the chin.
Pt Fish::Jaw(Pt q, bool lower) const {
  if (gape_ <= 0 || q.x <= hinge_.x) return q;
  double ahead = q.x - hinge_.x;
  double drop = std::tan(gape_) * ahead;
  return {q.x - (lower ? drop * 0.12 : 0), q.y + (lower ? drop : -0.3 * drop)};
}

void Fish::BuildOutline() {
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
void Fish::BodyPath(cairo_t* cr, bool closed) const {
  SmoothPath(cr, top_pts_, false);
  if (gape_ > 0.01) cairo_line_to(cr, hinge_.x, hinge_.y);
  std::vector<Pt> rev(bottom_pts_.rbegin(), bottom_pts_.rend());
  SmoothPath(cr, rev, false, false);
  if (closed) cairo_close_path(cr);
}

void Fish::Paint(cairo_t* cr, FrameInfo& info) {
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

}  // namespace fishfigure

void PaintFish(cairo_t* cr, const LookDef& look, const Params& params, FrameInfo& info) {
  fishfigure::Fish fish(look, params);
  fish.Paint(cr, info);
}

}  // namespace murkwell::paint
