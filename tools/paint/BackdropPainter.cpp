// The backdrop painter: wide scenery layers that tile horizontally.
//
// Params: "width" and "height" in world units, and "layers" drawn in order. Drawing coordinates are
// px from the top-left corner. Everything placed near an edge is drawn again one width over, and
// every wavy line is a sum of whole waves across the width, so the right edge meets the left edge.
#include <algorithm>
#include <cmath>

#include "Painters.h"

namespace murkwell::paint {

namespace {

// Turns a recipe's list of layers into one painted canvas. Paint clips to the canvas and hands the
// entries one by one to Layer, which seeds a random source for that entry and either draws the
// simple types itself or passes them to a method such as Kelp, Ice or Hull. Shapes that may cross
// a side edge go through Wrapped, which runs their drawing code again for the copies. The random
// choices for a shape are therefore made before Wrapped is called, or come from a seed fixed
// beforehand, so that the copies agree. The methods share the cairo context, whose current path is
// not covered by cairo_save, so a drawing step has to use up the path it builds.
class Backdrop {
public:
  Backdrop(cairo_t* cr, const LookDef& look, const Params& p) : cr_(cr), p_(p) {
    // World units become pixels here: a width of 20 at 100 px per unit gives W_ = 2000. Sizes read
    // later as fractions are multiplied by W_ or H_, so a layer keeps its proportions when the
    // canvas changes.
    W_ = p.Num("width", 20) * look.ppu;
    H_ = p.Num("height", 10) * look.ppu;
    // The outline width in px that layers fall back on when they give no "outline" of their own.
    outline_ = p.Num("outline_width", 3);
  }

  double W() const { return W_; }
  double H() const { return H_; }

  void Paint() {
    // The clip is set outside the save and restore pair in Layer, so it holds for the whole list.
    // Several layers count on it, because they place closing corners and wrapped copies beyond the
    // canvas.
    cairo_rectangle(cr_, 0, 0, W_, H_);
    cairo_clip(cr_);
    Params layers = p_.Sub("layers");
    if (!layers.IsArray()) p_.Fail("layers", "expected a list of layers");
    for (size_t i = 0; i < layers.Size(); ++i) Layer(layers.At(i));
  }

private:
  // Draws f at x and at its wrapped copies.
  template <class F>
  void Wrapped(double x, double reach, F f) {
    // Copies that cannot touch the canvas are skipped. With W_ = 2000, x = 1950 and reach = 100,
    // the copies at -50 and 1950 are drawn and the one at 3950 is not. The reach must cover the
    // farthest sideways extent of the shape, outline included; if it is too small, a needed copy
    // is dropped and the shape ends in a cut at the seam. Since f can run more than once, a draw
    // from the layer's rng inside it would make the copies differ.
    for (double off : {-W_, 0.0, W_})
      if (x + off + reach >= 0 && x + off - reach <= W_) f(x + off);
  }

  // A periodic wavy line: y at x for a set of whole-number frequencies.
  struct Wave {
    // The three lists run in parallel, one entry per sine. The phase is in turns, not radians,
    // because At adds it before multiplying by 2 pi.
    std::vector<double> amp, freq, phase;
    double At(double x, double W) const {
      double y = 0;
      // With a whole freq, moving x by W adds whole turns to the sine, so At(x + W, W) equals
      // At(x, W) apart from rounding. That also makes x below 0 or above W valid input.
      for (size_t i = 0; i < amp.size(); ++i) y += amp[i] * std::sin(2 * kPi * (freq[i] * x / W + phase[i]));
      return y;
    }
  };
  // Builds the sines from "waves" or from the default 2, 3 and 7. The rounding keeps the line
  // periodic: a recipe value of 2.4 becomes 2, where 2.4 itself would leave a step at the seam.
  Wave MakeWave(const Params& l, Noise& rng, double amplitude) const {
    Wave w;
    Params f = l.Sub("waves");
    std::vector<double> freqs;
    if (f.IsArray())
      for (size_t i = 0; i < f.Size(); ++i) freqs.push_back(std::round(f.Num(i)));
    else
      freqs = {2, 3, 7};
    for (size_t i = 0; i < freqs.size(); ++i) {
      w.freq.push_back(freqs[i]);
      // Later waves are weaker. With three of them the factors are 1, 0.56 and 0.38, so the summed
      // line can swing up to about 1.94 times the given amplitude, not just once.
      w.amp.push_back(amplitude / (1 + i * 0.8));
      w.phase.push_back(rng.Next());
    }
    return w;
  }

  // Draws one entry of the list. The save and restore keep its colours, line widths, caps and
  // joins from reaching the next layer. A new type needs its own branch here and a place in the
  // message at the end.
  void Layer(const Params& l) {
    std::string type = l.Str("type", "");
    // A random source per layer means that changing one layer leaves the others as they were.
    // Within a layer the order of draws matters: an extra draw shifts the values that follow it,
    // and so changes the picture for the same seed.
    Noise rng(static_cast<uint64_t>(l.Num("seed", 1)));
    Color c = l.Col("color", {0.1, 0.3, 0.5, 1});
    cairo_save(cr_);
    if (type == "water") {
      cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, H_);
      Color top = l.Col("top", {0.3, 0.75, 0.9, 1}), mid = l.Col("mid", Color::Mix(top, l.Col("bottom", {}), 0.5));
      Color bottom = l.Col("bottom", {0.02, 0.2, 0.4, 1});
      cairo_pattern_add_color_stop_rgba(pat, 0, top.r, top.g, top.b, top.a);
      cairo_pattern_add_color_stop_rgba(pat, 0.45, mid.r, mid.g, mid.b, mid.a);
      cairo_pattern_add_color_stop_rgba(pat, 1, bottom.r, bottom.g, bottom.b, bottom.a);
      cairo_set_source(cr_, pat);
      cairo_paint(cr_);
      // The context holds its own reference to the source pattern, so this gives up just the
      // reference from the create call.
      cairo_pattern_destroy(pat);
    } else if (type == "rays") {
      int count = static_cast<int>(l.Num("count", 6));
      double len = l.Num("length", 0.8) * H_;
      for (int i = 0; i < count; ++i) {
        // The width is cut into count slots with one ray in each, which spreads them without a
        // visible grid. For 6 rays on 2000 px a slot is 333 px, and the first ray starts between
        // about 33 and 300.
        double x = (i + rng.Range(0.1, 0.9)) * W_ / count;
        double w = rng.Range(0.03, 0.08) * W_;
        double slant = l.Num("slant", 0.25) * len;
        double alpha = rng.Range(0.5, 1.0) * c.a;
        // The lower corners lie up to w + slant to the side. Adding len leaves room to spare and
        // also covers a negative "slant" down to -0.5, where w + len / 2 is exactly what is
        // needed.
        Wrapped(x, w + slant + len, [&](double px) {
          cairo_move_to(cr_, px - w * 0.3, 0);
          cairo_line_to(cr_, px + w * 0.3, 0);
          cairo_line_to(cr_, px + w + slant, len);
          cairo_line_to(cr_, px - w + slant, len);
          cairo_close_path(cr_);
          cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, len);
          cairo_pattern_add_color_stop_rgba(pat, 0, c.r, c.g, c.b, alpha);
          cairo_pattern_add_color_stop_rgba(pat, 1, c.r, c.g, c.b, 0);
          cairo_set_source(cr_, pat);
          cairo_fill(cr_);
          cairo_pattern_destroy(pat);
        });
      }
    } else if (type == "ridge") {
      double base = l.Num("base", 0.75) * H_;
      Wave wave = MakeWave(l, rng, l.Num("amp", 0.08) * H_);
      std::vector<Pt> pts;
      // At 96 segments the default frequency 7 gets about 13.7 segments per wave. Much higher
      // frequencies in "waves" would look angular unless this grows too.
      int steps = 96;
      for (int i = 0; i <= steps; ++i) {
        double x = W_ * i / steps;
        pts.push_back({x, base + wave.At(x, W_)});
      }
      PolyPath(cr_, pts, false);
      // The closing corners lie 10 px outside the canvas, so the clip hides the sides and the
      // bottom of the shape.
      cairo_line_to(cr_, W_ + 10, H_ + 10);
      cairo_line_to(cr_, -10, H_ + 10);
      cairo_close_path(cr_);
      Color low = l.Col("bottom", c.Darker(0.25));
      cairo_pattern_t* pat = cairo_pattern_create_linear(0, base - l.Num("amp", 0.08) * H_, 0, H_);
      cairo_pattern_add_color_stop_rgba(pat, 0, c.r, c.g, c.b, c.a);
      cairo_pattern_add_color_stop_rgba(pat, 1, low.r, low.g, low.b, low.a);
      cairo_set_source(cr_, pat);
      if (l.HasCol("stroke")) {
        // Filling clears the path, which is why the outline below builds a path of its own.
        cairo_fill(cr_);
        // Only the wavy top is outlined (run a step past both edges, where the next tile's line
        // carries on); the closing sides would leave a dark tick at each edge of the tile.
        std::vector<Pt> top;
        for (int i = -1; i <= steps + 1; ++i) top.push_back({W_ * i / steps, base + wave.At(W_ * i / steps, W_)});
        PolyPath(cr_, top, false);
        SetColor(cr_, l.Col("stroke", {}));
        cairo_set_line_width(cr_, outline_);
        cairo_stroke(cr_);
      } else {
        cairo_fill(cr_);
      }
      if (l.Bool("ripples", false)) {
        SetColor(cr_, c.Lighter(0.25).WithAlpha(0.6));
        cairo_set_line_width(cr_, 2);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < static_cast<int>(l.Num("ripple_count", 40)); ++i) {
          double x = rng.Range(0, W_);
          // Ripples stay below the wavy line and gather within the upper part of the ground. With
          // H_ = 1000 and base = 750, they lie 56 to 206 px under the line.
          double y = base + wave.At(x, W_) + rng.Range(0.2, 1.0) * (H_ - base) * 0.8 + 6;
          double w = rng.Range(10, 26);
          Wrapped(x, w, [&](double px) {
            cairo_move_to(cr_, px - w, y);
            cairo_curve_to(cr_, px - w * 0.3, y - 5, px + w * 0.3, y - 5, px + w, y);
            cairo_stroke(cr_);
          });
        }
      }
    } else if (type == "haze") {
      double y0 = l.Num("from", 0.5) * H_, y1 = l.Num("to", 1.0) * H_;
      cairo_pattern_t* pat = cairo_pattern_create_linear(0, y0, 0, y1);
      cairo_pattern_add_color_stop_rgba(pat, 0, c.r, c.g, c.b, 0);
      cairo_pattern_add_color_stop_rgba(pat, 1, c.r, c.g, c.b, c.a);
      cairo_set_source(cr_, pat);
      // The fade runs from clear at y0 to full colour at y1. When "to" is smaller than "from" it
      // runs upward, so the rectangle takes the smaller value as its top and the absolute
      // difference as its height.
      cairo_rectangle(cr_, 0, std::min(y0, y1), W_, std::fabs(y1 - y0));
      cairo_fill(cr_);
      // After a downward fade the rest of the canvas under y1 is filled in the full colour, or the
      // haze would stop at a hard edge. With the default "to" of 1 this strip has no height.
      if (y1 > y0) {
        cairo_rectangle(cr_, 0, y1, W_, H_ - y1);
        SetColor(cr_, c);
        cairo_fill(cr_);
      }
    } else if (type == "motes" || type == "bubbles") {
      int count = static_cast<int>(l.Num("count", 60));
      double r0 = l.Num("min", 1.5), r1 = l.Num("max", 4);
      double top = l.Num("top", 0) * H_, bottom = l.Num("bottom", 1) * H_;
      for (int i = 0; i < count; ++i) {
        double x = rng.Range(0, W_), y = rng.Range(top, bottom), r = rng.Range(r0, r1);
        double alpha = rng.Range(0.4, 1.0) * c.a;
        // The reach of 3 r exceeds both the 2.5 r passed to Glow and the bubble's radius plus half
        // its line width.
        Wrapped(x, r * 3, [&](double px) {
          if (type == "motes") {
            Glow(cr_, {px, y}, r * 2.5, c.WithAlpha(alpha));
          } else {
            cairo_new_sub_path(cr_);
            cairo_arc(cr_, px, y, r, 0, 2 * kPi);
            SetColor(cr_, c.WithAlpha(alpha * 0.25));
            // The preserve form keeps the circle in the path so that the stroke below can outline
            // the same shape.
            cairo_fill_preserve(cr_);
            SetColor(cr_, c.WithAlpha(alpha));
            cairo_set_line_width(cr_, std::max(1.0, r * 0.22));
            cairo_stroke(cr_);
            cairo_arc(cr_, px - r * 0.35, y - r * 0.35, r * 0.25, 0, 2 * kPi);
            SetColor(cr_, {1, 1, 1, alpha});
            cairo_fill(cr_);
          }
        });
      }
    } else if (type == "kelp") {
      Kelp(l, rng, c);
    } else if (type == "coral") {
      Corals(l, rng);
    } else if (type == "rocks") {
      Rocks(l, rng, c);
    } else if (type == "smokers") {
      Smokers(l, rng, c);
    } else if (type == "cracks") {
      Cracks(l, rng, c);
    } else if (type == "ice") {
      Ice(l, rng, c);
    } else if (type == "hull") {
      Hull(l, c);
    } else if (type == "debris") {
      Debris(l, rng);
    } else {
      l.Fail("type", "unknown layer \"" + type + "\" (water, rays, ridge, haze, motes, bubbles, kelp, coral, rocks, smokers, cracks, ice, hull, debris)");
    }
    cairo_restore(cr_);
  }

  // Outlines and fills the current path, and uses it up. The stroke is twice as wide as asked
  // because it is centred on the path and the fill then covers its inner half: width 3 strokes 6
  // px and leaves 3 px outside. This relies on an opaque fill. y0 and y1 give the vertical range
  // for the shading, in the coordinates in force at the call. The round cap and join stay set
  // afterwards.
  void Sticker(const Color& fill, const Color& stroke, double width, double y0, double y1, double shade = 0.7) {
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    if (width > 0) {
      SetColor(cr_, stroke);
      cairo_set_line_width(cr_, width * 2);
      cairo_stroke_preserve(cr_);
    }
    SetShadedFill(cr_, fill, shade, y0, y1);
    cairo_fill(cr_);
  }

  // Draws strands that taper and sway more toward the tip, one per slot of the width. The values
  // that differ between strands are drawn before Wrapped, so a strand crossing the edge has the
  // same bend on both sides.
  void Kelp(const Params& l, Noise& rng, const Color& c) {
    int count = static_cast<int>(l.Num("count", 10));
    double h0 = l.Num("min", 0.4) * H_, h1 = l.Num("max", 0.9) * H_;
    double w = l.Num("thickness", 0.012) * W_;
    double base = l.Num("base", 1.0) * H_;
    Color stroke = l.Col("stroke", c.Darker(0.55));
    double ow = l.Num("outline", outline_);
    for (int i = 0; i < count; ++i) {
      double x = (i + rng.Range(0.0, 1.0)) * W_ / count;
      double h = rng.Range(h0, h1);
      double phase = rng.Next() * 2 * kPi;
      double sway = l.Num("sway", 0.05) * H_;
      Color tint = Color::Mix(c, c.Lighter(0.3), rng.Next());
      // Sideways the strand needs the sway plus its leaves, which reach 3.2 w from the spine, and
      // the outline. The reach is wider than that at the default sizes.
      Wrapped(x, sway * 2 + w * 8, [&](double px) {
        std::vector<Pt> left, right, spine;
        int steps = 18;
        for (int s = 0; s <= steps; ++s) {
          double f = static_cast<double>(s) / steps;
          double y = base - h * f;
          // The factor f is 0 at the root and 1 at the tip, so the root stays at px while the tip
          // can move by the full sway.
          double dx = std::sin(f * 5 + phase) * sway * f;
          // The half width falls from w at the root to 0.4 w at the tip, for example from 24 px to
          // 9.6 px.
          double half = w * (1 - 0.6 * f);
          spine.push_back({px + dx, y});
          left.push_back({px + dx - half, y});
          right.push_back({px + dx + half, y});
        }
        std::vector<Pt> poly = left;
        // Going up the left side and back down the right makes one simple outline. Appending the
        // right side without reversing it would make the outline cross itself.
        poly.insert(poly.end(), right.rbegin(), right.rend());
        // Leaves on alternating sides.
        for (int s = 3; s < steps; s += 2) {
          Pt at = spine[static_cast<size_t>(s)];
          // Whole-number division gives 1, 2, 3 and so on for s = 3, 5, 7, so the leaves go right,
          // left, right.
          double side = (s / 2) % 2 ? 1 : -1;
          double lw = w * 3.2, lh = w * 1.3;
          std::vector<Pt> leaf = {at, at + Pt{side * lw * 0.5, -lh * 1.6}, at + Pt{side * lw, -lh * 2.6},
                                  at + Pt{side * lw * 0.6, -lh * 0.4}};
          SmoothPath(cr_, leaf, true);
          Sticker(tint.Lighter(0.1), stroke, ow, at.y - lh * 2.6, at.y);
        }
        // The stem is painted after the leaves so that it covers the points where they join the
        // spine.
        SmoothPath(cr_, poly, true);
        Sticker(tint, stroke, ow, base - h, base, 0.4);
      });
    }
  }

  // Chimneys of black rock standing on the base line, a glowing vent at each top and a plume
  // of dark water rising from it, widening and fading.
  void Smokers(const Params& l, Noise& rng, const Color& c) {
    int count = static_cast<int>(l.Num("count", 5));
    double base = l.Num("base", 1.0) * H_;
    double h0 = l.Num("min", 0.3) * H_, h1 = l.Num("max", 0.6) * H_;
    double w = l.Num("thickness", 0.02) * W_;
    Color glow = l.Col("glow", {1, 0.55, 0.15, 1});
    Color plume = l.Col("plume", {0.15, 0.1, 0.08, 0.7});
    Color stroke = l.Col("stroke", c.Darker(0.6));
    double ow = l.Num("outline", outline_);
    for (int i = 0; i < count; ++i) {
      double x = (i + rng.Range(0.15, 0.85)) * W_ / count;
      double h = rng.Range(h0, h1);
      double half = w * rng.Range(0.8, 1.3);
      std::vector<double> bumps;
      // The uneven edge is chosen once per chimney, ahead of the wrapped copies, and the same list
      // later bends the hot seam.
      for (int k = 0; k < 8; ++k) bumps.push_back(rng.Range(-0.25, 0.25));
      double lean = rng.Range(-0.15, 0.15) * half;
      Wrapped(x, half * 4 + h * 0.3, [&](double px) {
        double top = base - h;
        // The plume first, so the chimney stands in front of its foot.
        for (int k = 20; k >= 0; --k) {
          double f = k / 20.0;
          // The plume climbs 95 percent of the way from the vent to the top of the canvas: with
          // top = 600 the last puff is centred at 30.
          double py = top - f * top * 0.95;
          double r = half * (0.6 + f * 3.2);
          double dx = std::sin(f * 4 + px) * half * 0.8 * f;
          // The ellipse is a unit circle under a scale. Points are transformed as they enter the
          // path, so restoring before the paint call keeps the shape while gradients and line
          // widths stay unscaled. The other ellipses here work the same way.
          cairo_save(cr_);
          cairo_translate(cr_, px + lean + dx, py);
          cairo_scale(cr_, r, r * 0.8);
          cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
          cairo_restore(cr_);
          // The glow colour lasts for the first puffs only: the mix is 0, 0.4 and 0.8 for k = 0, 1
          // and 2, and from k = 3 on it is capped at 1. The alpha factor meanwhile falls from 0.5
          // to 0.075 of the plume's alpha.
          Color pc = Color::Mix(glow, plume, std::min(1.0, f * 8)).WithAlpha(plume.a * (1 - f * 0.85) * 0.5);
          SetColor(cr_, pc);
          cairo_fill(cr_);
        }
        std::vector<Pt> left, right;
        int steps = 8;
        for (int s = 0; s <= steps; ++s) {
          double f = static_cast<double>(s) / steps;
          double y = base - h * f;
          // The chimney narrows from 1.6 to 0.7 times half before the bumps are applied. There are
          // nine rows but eight bumps, so the modulo gives the top row the bump of the foot.
          double hw = half * (1.6 - 0.9 * f) * (1 + bumps[static_cast<size_t>(s % 8)]);
          left.push_back({px + lean * f - hw, y});
          right.push_back({px + lean * f + hw, y});
        }
        std::vector<Pt> poly = left;
        poly.insert(poly.end(), right.rbegin(), right.rend());
        SmoothPath(cr_, poly, true);
        Sticker(c, stroke, ow, top, base, 0.3);
        // Hot seams down the chimney and the vent's glow at its mouth.
        SetColor(cr_, glow.WithAlpha(0.55));
        cairo_set_line_width(cr_, std::max(1.5, half * 0.12));
        cairo_move_to(cr_, px + lean * 0.9, top + half * 0.3);
        // The seam wanders from the mouth down to 0.6 of the height, with its sideways offsets
        // taken from bumps 1 to 4.
        for (int s = 1; s <= 4; ++s)
          cairo_line_to(cr_, px + lean * (0.9 - s * 0.2) + bumps[static_cast<size_t>(s)] * half * 1.6, top + h * s * 0.15);
        cairo_stroke(cr_);
        Glow(cr_, {px + lean, top}, half * 2.6, glow.WithAlpha(0.8));
        cairo_save(cr_);
        cairo_translate(cr_, px + lean, top);
        cairo_scale(cr_, half * 0.75, half * 0.3);
        cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr_);
        SetColor(cr_, glow.Lighter(0.15));
        cairo_fill(cr_);
      });
    }
  }

  // Jagged glowing lines across a band of the floor, each with a soft glow beneath it.
  void Cracks(const Params& l, Noise& rng, const Color& c) {
    int count = static_cast<int>(l.Num("count", 10));
    double top = l.Num("top", 0.5) * H_, bottom = l.Num("bottom", 1.0) * H_;
    double len = l.Num("length", 0.08) * W_;
    double width = l.Num("width", 3);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    for (int i = 0; i < count; ++i) {
      double x = rng.Range(0, W_), y = rng.Range(top, bottom);
      // The points are relative to the left end of the crack. The drawing code adds the position
      // and subtracts len / 2, which centres the crack on x, as Wrapped expects.
      std::vector<Pt> pts = {{0, 0}};
      int steps = 5 + static_cast<int>(rng.Next() * 4);
      double dir = rng.Range(-0.4, 0.4);
      for (int s = 1; s <= steps; ++s)
        pts.push_back({len * s / steps, (dir * s / steps + rng.Range(-0.12, 0.12)) * len});
      Wrapped(x, len * 1.2, [&](double px) {
        // The first pass lays a faint line four times as wide, and the second puts the thin bright
        // line over it. At the default width of 3 that is 12 px under 3 px.
        for (int pass = 0; pass < 2; ++pass) {
          PolyPath(cr_, [&] {
            std::vector<Pt> at;
            for (const Pt& p : pts) at.push_back({px + p.x - len / 2, y + p.y});
            return at;
          }(), false);
          SetColor(cr_, pass == 0 ? c.WithAlpha(c.a * 0.3) : c.Lighter(0.35));
          cairo_set_line_width(cr_, pass == 0 ? width * 4 : width);
          cairo_stroke(cr_);
        }
      });
    }
  }

  // An ice shelf hanging from the top edge: a slab down to a wavy underside at `base`, shaded from
  // `color` at the top to `bottom`, with `icicles` hanging from the underside (`min`..`max` of the
  // height long) and a pale rim of light along the edge.
  void Ice(const Params& l, Noise& rng, const Color& c) {
    double base = l.Num("base", 0.18) * H_;
    double amp = l.Num("amp", 0.04) * H_;
    Wave wave = MakeWave(l, rng, amp);
    // The slab, its outline, the icicle roots and the cracks take their heights from this one
    // function, so they stay aligned when "base" or "amp" changes.
    auto edge = [&](double x) { return base + wave.At(x, W_); };
    std::vector<Pt> pts;
    const int steps = 96;
    for (int i = 0; i <= steps; ++i) pts.push_back({W_ * i / steps, edge(W_ * i / steps)});
    Color low = l.Col("bottom", c.Darker(0.2));
    Color stroke = l.Col("stroke", low.Darker(0.5));
    double ow = l.Num("outline", outline_);
    // The icicles first, so the slab's outline runs over their roots.
    int count = static_cast<int>(l.Num("icicles", 30));
    double len0 = l.Num("min", 0.04) * H_, len1 = l.Num("max", 0.16) * H_;
    Color ic = l.Col("icicle", c.Lighter(0.2));
    for (int i = 0; i < count; ++i) {
      double x = rng.Range(0, W_);
      double len = rng.Range(len0, len1);
      double half = len * rng.Range(0.12, 0.22);
      double lean = rng.Range(-0.08, 0.08) * len;
      Wrapped(x, half + std::fabs(lean), [&](double px) {
        // A wrapped position is folded back into the canvas before the height is looked up: px =
        // -50 on a 2000 px canvas reads the edge at 1950. The 2 px lift tucks the root under the
        // slab that is painted later.
        double root = edge(std::fmod(px + W_, W_)) - 2;
        std::vector<Pt> spike = {{px - half, root}, {px - half * 0.35 + lean * 0.5, root + len * 0.55},
                                 {px + lean, root + len}, {px + half * 0.35 + lean * 0.5, root + len * 0.55},
                                 {px + half, root}};
        PolyPath(cr_, spike, true);
        Sticker(ic, stroke, ow * 0.6, root, root + len, 0.5);
        cairo_move_to(cr_, px - half * 0.4, root + 2);
        cairo_line_to(cr_, px + lean * 0.8 - half * 0.1, root + len * 0.8);
        SetColor(cr_, {1, 1, 1, 0.55});
        cairo_set_line_width(cr_, std::max(1.0, half * 0.25));
        cairo_stroke(cr_);
      });
    }
    // The upper corners lie outside the canvas, so the slanting sides of the slab stay in the
    // clipped area and the visible part is filled from edge to edge.
    cairo_move_to(cr_, -10, -10);
    for (const Pt& q : pts) cairo_line_to(cr_, q.x, q.y);
    cairo_line_to(cr_, W_ + 10, -10);
    cairo_close_path(cr_);
    // The wave can dip below base + amp. A cairo gradient carries its last colour on past its end
    // by default, so those dips take the "bottom" colour.
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, base + amp);
    cairo_pattern_add_color_stop_rgba(pat, 0, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(pat, 1, low.r, low.g, low.b, low.a);
    cairo_set_source(cr_, pat);
    cairo_fill(cr_);
    cairo_pattern_destroy(pat);
    // The outline along the underside only, a step past both edges (the closing sides of the slab
    // would draw a dark tick down each edge of the tile).
    std::vector<Pt> underside;
    for (int i = -1; i <= steps + 1; ++i) underside.push_back({W_ * i / steps, edge(W_ * i / steps)});
    PolyPath(cr_, underside, false);
    SetColor(cr_, stroke);
    cairo_set_line_width(cr_, ow);
    cairo_stroke(cr_);
    // Cracks in the slab and the lit rim just above the underside.
    SetColor(cr_, l.Col("crack", stroke.WithAlpha(0.35)));
    cairo_set_line_width(cr_, std::max(1.0, ow * 0.5));
    for (int i = 0; i < static_cast<int>(l.Num("cracks", 10)); ++i) {
      // The start height is a share of the slab's thickness at this x, so a crack begins inside
      // the ice even where the wave makes it thin.
      double x = rng.Range(0, W_), y = rng.Range(0.15, 0.8) * edge(x);
      double dx = rng.Range(-0.04, 0.04) * W_, dy = rng.Range(0.1, 0.3) * base;
      // A crack leans to one side by dx at most, and the extra 4 px leave room for the line width.
      Wrapped(x, std::fabs(dx) + 4, [&](double px) {
        cairo_move_to(cr_, px, y);
        cairo_line_to(cr_, px + dx * 0.5, y + dy * 0.6);
        cairo_line_to(cr_, px + dx, y + dy);
        cairo_stroke(cr_);
      });
    }
    // Lifting the rim by 2 ow keeps it clear of the outline. For an ow of 1 or more, the outline
    // covers half of ow above the edge, and the rim spans 1.5 to 2.5 ow above it.
    for (size_t i = 0; i < pts.size(); ++i) {
      if (i == 0) cairo_move_to(cr_, pts[i].x, pts[i].y - ow * 2);
      else cairo_line_to(cr_, pts[i].x, pts[i].y - ow * 2);
    }
    SetColor(cr_, l.Col("rim", Color{1, 1, 1, 0.6}));
    cairo_set_line_width(cr_, std::max(1.0, ow));
    cairo_stroke(cr_);
  }

  // Draws half-round boulders on the base line from ten jittered points, with two further points
  // below the line so that they look sunk into the ground.
  void Rocks(const Params& l, Noise& rng, const Color& c) {
    int count = static_cast<int>(l.Num("count", 8));
    double base = l.Num("base", 0.95) * H_;
    double s0 = l.Num("min", 0.04) * W_, s1 = l.Num("max", 0.09) * W_;
    Color stroke = l.Col("stroke", c.Darker(0.55));
    double ow = l.Num("outline", outline_);
    for (int i = 0; i < count; ++i) {
      double x = (i + rng.Range(0.0, 1.0)) * W_ / count;
      double r = rng.Range(s0, s1);
      double squash = rng.Range(0.45, 0.75);
      std::vector<double> jitter;
      for (int k = 0; k < 10; ++k) jitter.push_back(rng.Range(0.85, 1.1));
      Color tint = Color::Mix(c, c.Darker(0.3), rng.Next());
      Wrapped(x, r * 1.3, [&](double px) {
        std::vector<Pt> pts;
        for (int k = 0; k < 10; ++k) {
          // The angle runs from pi to 2 pi. As y points down, the sine is negative there, so the
          // points go from the left end over the top to the right end.
          double a = kPi + kPi * k / 9.0;
          double rr = r * jitter[static_cast<size_t>(k)];
          // The vertical radius is r * squash * 1.6 before the jitter: r = 100 and squash = 0.5
          // give a rock about 80 px high.
          pts.push_back({px + std::cos(a) * rr, base + std::sin(a) * rr * squash * 1.6});
        }
        pts.push_back({px + r, base + r * 0.3});
        pts.push_back({px - r, base + r * 0.3});
        SmoothPath(cr_, pts, true);
        Sticker(tint, stroke, ow, base - r * squash * 1.6, base);
        // Moss or highlight on top.
        cairo_save(cr_);
        cairo_translate(cr_, px - r * 0.25, base - r * squash * 1.1);
        cairo_scale(cr_, r * 0.45, r * 0.16);
        cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr_);
        SetColor(cr_, {1, 1, 1, 0.18});
        cairo_fill(cr_);
      });
    }
  }

  // Adds a branch and its offshoots to the current path without stroking them; the caller strokes
  // the whole tree at once, so no outline cuts across a joint. tips collects the end of every
  // segment, not just the outermost ones. With depth 3 there are four levels of two or three
  // offshoots, which makes 15 to 40 segments.
  void Branch(Pt from, double angle, double len, double width, int depth, Noise& rng, std::vector<Pt>& tips) {
    Pt to = from + Pt{std::cos(angle), std::sin(angle)} * len;
    cairo_move_to(cr_, from.x, from.y);
    Pt mid = Lerp(from, to, 0.5) + Pt{rng.Range(-0.1, 0.1) * len, 0};
    // Using the same point for both control points bends the segment toward the shifted middle.
    cairo_curve_to(cr_, mid.x, mid.y, mid.x, mid.y, to.x, to.y);
    tips.push_back(to);
    if (depth <= 0) return;
    int kids = 2 + (rng.Next() > 0.6 ? 1 : 0);
    for (int k = 0; k < kids; ++k) {
      double a = angle + rng.Range(-0.7, 0.7);
      Branch(to, a, len * rng.Range(0.6, 0.8), width * 0.75, depth - 1, rng, tips);
    }
    (void)width;
  }

  void Corals(const Params& l, Noise& rng) {
    int count = static_cast<int>(l.Num("count", 8));
    double base = l.Num("base", 0.97) * H_;
    double s0 = l.Num("min", 0.05) * H_, s1 = l.Num("max", 0.12) * H_;
    Params colors = l.Sub("colors");
    std::vector<Color> palette;
    for (size_t i = 0; i < colors.Size(); ++i) palette.push_back(colors.At(i).AsCol());
    // An empty palette would make the modulo below divide by zero, so it gets default colours
    // here. The list of kinds is guarded in the same way.
    if (palette.empty()) palette = {{1, 0.45, 0.5, 1}, {1, 0.7, 0.3, 1}, {0.7, 0.4, 0.9, 1}};
    double ow = l.Num("outline", outline_);
    Params kinds = l.Sub("kinds");
    std::vector<std::string> kindList;
    for (size_t i = 0; i < kinds.Size(); ++i) kindList.push_back(kinds.At(i).Raw().get<std::string>());
    // The anemone is not among the defaults, so it appears only if "kinds" names it.
    if (kindList.empty()) kindList = {"branch", "fan", "brain", "tube"};
    for (int i = 0; i < count; ++i) {
      double x = (i + rng.Range(0.0, 1.0)) * W_ / count;
      double size = rng.Range(s0, s1);
      // The modulo keeps the index in range even if the product rounds up to the size itself: with
      // 3 colours, an index of 3 becomes 0.
      Color c = palette[static_cast<size_t>(rng.Next() * palette.size()) % palette.size()];
      std::string kind = kindList[static_cast<size_t>(rng.Next() * kindList.size()) % kindList.size()];
      uint64_t seed = static_cast<uint64_t>(rng.Next() * 1e9);
      Color stroke = c.Darker(0.6);
      Wrapped(x, size * 1.6, [&](double px) {
        // Some kinds need a varying number of random values while drawing. Starting again from the
        // same seed for each copy gives identical copies, and leaves the layer's rng at the same
        // point however many copies are drawn.
        Noise local(seed);
        if (kind == "branch") {
          std::vector<Pt> tips;
          double w = size * 0.16;
          Branch({px, base}, -kPi / 2 + local.Range(-0.2, 0.2), size * 0.45, w, 3, local, tips);
          cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
          cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
          // Stroking clears the path, so a copy is kept and drawn twice: first in the outline
          // colour at w + 2 ow, then at w on top, which leaves ow showing on either side.
          cairo_path_t* path = cairo_copy_path(cr_);
          cairo_set_line_width(cr_, w + ow * 2);
          SetColor(cr_, stroke);
          cairo_stroke(cr_);
          cairo_append_path(cr_, path);
          cairo_set_line_width(cr_, w);
          SetColor(cr_, c);
          cairo_stroke(cr_);
          cairo_path_destroy(path);
          for (const Pt& t : tips) {
            cairo_arc(cr_, t.x - w * 0.15, t.y - w * 0.15, w * 0.22, 0, 2 * kPi);
            SetColor(cr_, c.Lighter(0.4));
            cairo_fill(cr_);
          }
        } else if (kind == "fan") {
          std::vector<Pt> pts = {{px - size * 0.1, base}, {px - size * 0.75, base - size * 0.7},
                                 {px - size * 0.55, base - size * 1.15}, {px, base - size * 1.3},
                                 {px + size * 0.55, base - size * 1.15}, {px + size * 0.75, base - size * 0.7},
                                 {px + size * 0.1, base}};
          SmoothPath(cr_, pts, true);
          // Sticker uses up the path, so the copy is taken first and serves as the clip for the
          // ribs.
          cairo_path_t* fan = cairo_copy_path(cr_);
          Sticker(c, stroke, ow, base - size * 1.3, base);
          // A clip can only be narrowed, so the way back to the canvas clip is this save and its
          // restore. Without them, later shapes in the layer would be cut to this fan.
          cairo_save(cr_);
          cairo_append_path(cr_, fan);
          cairo_clip(cr_);
          SetColor(cr_, c.Darker(0.3).WithAlpha(0.55));
          cairo_set_line_width(cr_, std::max(1.5, size * 0.03));
          for (int k = 0; k < 9; ++k) {
            // Nine ribs sit in the middle of nine equal slices of the half circle, from -170 to
            // -10 degrees in steps of 20. They run to 1.4 times the size, beyond the fan, and the
            // clip trims them.
            double a = -kPi + kPi * (k + 0.5) / 9;
            cairo_move_to(cr_, px, base);
            cairo_line_to(cr_, px + std::cos(a) * size * 1.4, base + std::sin(a) * size * 1.4);
          }
          for (int k = 1; k < 4; ++k) {
            cairo_new_sub_path(cr_);
            cairo_arc(cr_, px, base, size * 0.33 * k, -kPi, 0);
          }
          cairo_stroke(cr_);
          cairo_restore(cr_);
          cairo_path_destroy(fan);
        } else if (kind == "brain") {
          double r = size * 0.55;
          cairo_save(cr_);
          cairo_translate(cr_, px, base - r * 0.45);
          cairo_scale(cr_, r, r * 0.7);
          // Angles grow clockwise on screen, so the arc goes from 171 degrees over the top at 270
          // to 369, a little more than half a circle. Closing it gives the flat foot.
          cairo_arc(cr_, 0, 0, 1, kPi * 0.95, kPi * 2.05);
          cairo_close_path(cr_);
          cairo_restore(cr_);
          cairo_path_t* dome = cairo_copy_path(cr_);
          Sticker(c, stroke, ow, base - r * 1.2, base);
          cairo_save(cr_);
          cairo_append_path(cr_, dome);
          cairo_clip(cr_);
          SetColor(cr_, c.Darker(0.35).WithAlpha(0.6));
          cairo_set_line_width(cr_, std::max(1.5, r * 0.06));
          for (int k = 0; k < 6; ++k) {
            double y = base - r * 0.1 - k * r * 0.2;
            cairo_move_to(cr_, px - r, y);
            for (int s = 0; s <= 10; ++s)
              cairo_line_to(cr_, px - r + 2 * r * s / 10.0, y + std::sin(s * 1.6 + k) * r * 0.06);
          }
          cairo_stroke(cr_);
          cairo_restore(cr_);
          cairo_path_destroy(dome);
        } else if (kind == "tube") {
          int tubes = 3 + static_cast<int>(local.Next() * 3);
          for (int k = 0; k < tubes; ++k) {
            // Centres the row on px. Three tubes stand at -0.24, 0 and 0.24 times the size, and as
            // a tube is 0.22 wide, a gap of 0.02 remains for the outlines.
            double tx = px + (k - (tubes - 1) / 2.0) * size * 0.24;
            double th = size * local.Range(0.6, 1.2);
            double tw = size * 0.11;
            cairo_rectangle(cr_, tx - tw, base - th, tw * 2, th);
            Sticker(c, stroke, ow, base - th, base, 0.4);
            cairo_save(cr_);
            cairo_translate(cr_, tx, base - th);
            cairo_scale(cr_, tw, tw * 0.45);
            cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr_);
            Sticker(c.Darker(0.45), stroke, ow * 0.6, base - th - tw, base - th + tw, 0.2);
          }
        } else if (kind == "anemone") {
          int arms = 9;
          for (int k = 0; k < arms; ++k) {
            double a = -kPi + kPi * (k + 0.5) / arms;
            Pt tip{px + std::cos(a) * size * 0.8, base - size * 0.2 + std::sin(a) * size * 0.9};
            cairo_move_to(cr_, px, base - size * 0.15);
            cairo_curve_to(cr_, px + std::cos(a) * size * 0.3, base - size * 0.5, tip.x, tip.y + size * 0.2, tip.x, tip.y);
          }
          cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
          cairo_path_t* path = cairo_copy_path(cr_);
          cairo_set_line_width(cr_, size * 0.12 + ow * 2);
          SetColor(cr_, stroke);
          cairo_stroke(cr_);
          cairo_append_path(cr_, path);
          cairo_set_line_width(cr_, size * 0.12);
          SetColor(cr_, c);
          cairo_stroke(cr_);
          cairo_path_destroy(path);
        } else {
          l.Fail("kinds", "unknown coral kind \"" + kind + "\" (branch, fan, brain, tube, anemone)");
        }
      });
    }
  }


  // A broken ship lying on the floor: a keel-down hull tilted by "tilt" (radians), its bow whole
  // and its stern torn open, ribs showing through the tear, and a mast snapped partway up.
  void Hull(const Params& l, const Color& c) {
    double x = l.Num("x", 0.5) * W_, base = l.Num("base", 0.9) * H_;
    double len = l.Num("length", 0.6) * W_, h = l.Num("height", 0.2) * H_;
    double tilt = l.Num("tilt", 0.08), mast = l.Num("mast", 0.5) * H_;
    Color stroke = l.Col("stroke", c.Darker(0.5));
    double ow = l.Num("outline", outline_);
    // The hull extends half its length to either side of x, so a reach of len leaves the other
    // half for the tilted mast and the outline.
    Wrapped(x, len, [&](double px) {
      cairo_save(cr_);
      cairo_translate(cr_, px, base);
      // From here on the origin is the point on the floor below the middle of the ship, and up is
      // negative y. A positive tilt turns clockwise on screen, which lowers the stern on the
      // right.
      cairo_rotate(cr_, tilt);
      double a = -len / 2, b = len / 2;
      // The mast first, so the deck covers its foot; its top snapped off at a slant.
      double mx = a + len * 0.42, mw = len * 0.018;
      cairo_move_to(cr_, mx - mw, -h * 0.6);
      cairo_line_to(cr_, mx - mw, -h * 0.6 - mast);
      cairo_line_to(cr_, mx + mw, -h * 0.6 - mast * 0.9);
      cairo_line_to(cr_, mx + mw, -h * 0.6);
      cairo_close_path(cr_);
      Sticker(c.Lighter(0.08), stroke, ow, -mast, 0, 0.3);
      // A yard hanging askew from the stump.
      cairo_move_to(cr_, mx - len * 0.12, -h * 0.6 - mast * 0.55);
      cairo_line_to(cr_, mx + len * 0.1, -h * 0.6 - mast * 0.72);
      SetColor(cr_, c.Lighter(0.05));
      cairo_set_line_width(cr_, mw * 1.2);
      cairo_stroke(cr_);
      // The hull: a raised bow on the left, a flat deck, the stern broken into jags on the right.
      std::vector<Pt> body = {{a, -h * 1.05}, {a + len * 0.1, -h * 0.7}, {a + len * 0.7, -h * 0.62},
                              {a + len * 0.76, -h * 0.8}, {a + len * 0.8, -h * 0.45}, {a + len * 0.86, -h * 0.66},
                              {a + len * 0.9, -h * 0.3}, {b, -h * 0.42}, {b - len * 0.04, 0},
                              {a + len * 0.3, h * 0.12}, {a + len * 0.06, -h * 0.2}};
      PolyPath(cr_, body, true);
      // Taken under the same tilt in which it is appended again, so the clip matches the painted
      // hull exactly.
      cairo_path_t* shape = cairo_copy_path(cr_);
      Sticker(c, stroke, ow, -h, h * 0.1, 0.45);
      // Planking lines along the side and the ribs of the torn part.
      cairo_save(cr_);
      cairo_append_path(cr_, shape);
      cairo_clip(cr_);
      SetColor(cr_, c.Darker(0.35).WithAlpha(0.7));
      cairo_set_line_width(cr_, std::max(1.5, h * 0.025));
      for (int k = 1; k < 5; ++k) {
        // The four planks start at -0.46, -0.30, -0.14 and 0.02 times h, with the clip trimming
        // whatever leaves the hull.
        double y = -h * 0.62 + k * h * 0.16;
        cairo_move_to(cr_, a, y);
        cairo_curve_to(cr_, a + len * 0.3, y + h * 0.08, a + len * 0.7, y + h * 0.02, b, y - h * 0.04);
      }
      cairo_stroke(cr_);
      SetColor(cr_, c.Darker(0.6).WithAlpha(0.85));
      // The dark opening has to come before the ribs, which are drawn over it in a lighter tone.
      cairo_rectangle(cr_, a + len * 0.74, -h * 0.5, len * 0.2, h * 0.42);
      cairo_fill(cr_);
      SetColor(cr_, c.Lighter(0.1));
      cairo_set_line_width(cr_, std::max(2.0, len * 0.008));
      for (int k = 0; k < 4; ++k) {
        double rx = a + len * (0.76 + k * 0.05);
        cairo_move_to(cr_, rx, -h * 0.05);
        cairo_curve_to(cr_, rx - len * 0.02, -h * 0.3, rx, -h * 0.5, rx + len * 0.01, -h * (0.6 + 0.05 * (k % 2)));
      }
      cairo_stroke(cr_);
      // Portholes along the bow.
      for (int k = 0; k < 4; ++k) {
        // Starts a fresh subpath per porthole; otherwise the arc would be joined to the previous
        // one by a straight line.
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, a + len * (0.16 + k * 0.12), -h * 0.38, h * 0.05, 0, 2 * kPi);
      }
      SetColor(cr_, c.Darker(0.7));
      cairo_fill(cr_);
      // Ends the hull clip, while the second restore below undoes the tilt and the shift.
      cairo_restore(cr_);
      cairo_path_destroy(shape);
      cairo_restore(cr_);
    });
  }

  // Things fallen from the ship onto the sand: "planks", "anchor" and "barrel" in "kinds".
  void Debris(const Params& l, Noise& rng) {
    int count = static_cast<int>(l.Num("count", 8));
    double base = l.Num("base", 0.95) * H_;
    double s0 = l.Num("min", 0.04) * H_, s1 = l.Num("max", 0.1) * H_;
    Color wood = l.Col("wood", {0.45, 0.33, 0.22, 1}), iron = l.Col("iron", {0.3, 0.32, 0.33, 1});
    double ow = l.Num("outline", outline_);
    Params kinds = l.Sub("kinds");
    std::vector<std::string> kindList;
    for (size_t i = 0; i < kinds.Size(); ++i) kindList.push_back(kinds.At(i).Raw().get<std::string>());
    if (kindList.empty()) kindList = {"planks", "anchor", "barrel"};
    for (int i = 0; i < count; ++i) {
      double x = (i + rng.Range(0.1, 0.9)) * W_ / count;
      double size = rng.Range(s0, s1);
      double tilt = rng.Range(-0.35, 0.35);
      std::string kind = kindList[static_cast<size_t>(rng.Next() * kindList.size()) % kindList.size()];
      Color tint = Color::Mix(wood, wood.Darker(0.3), rng.Next());
      // The widest item is the pair of planks, reaching 1.2 plus an offset of 0.4 times the size,
      // so 2.5 is ample.
      Wrapped(x, size * 2.5, [&](double px) {
        cairo_save(cr_);
        cairo_translate(cr_, px, base);
        if (kind == "planks") {
          for (int k = 0; k < 2; ++k) {
            cairo_save(cr_);
            // The second plank turns the other way and further, so the two lie askew: a tilt of
            // 0.35 gives angles of 0.14 and -0.196.
            cairo_rotate(cr_, tilt * (k ? -1.4 : 1) * 0.4);
            double pl = size * 2.4, pw = size * 0.22;
            cairo_rectangle(cr_, -pl / 2 + k * size * 0.4, -pw * (1.2 + k * 1.1), pl, pw);
            Sticker(tint.Lighter(0.08 * k), tint.Darker(0.55), ow, -pw * 2.4, 0, 0.3);
            SetColor(cr_, tint.Darker(0.5));
            for (double n : {-0.4, 0.4}) {
              // The nail height is the middle of its plank: the first spans -1.2 to -0.2 pw with
              // nails at -0.7, the second -2.3 to -1.3 with nails at -1.8.
              cairo_arc(cr_, n * pl + k * size * 0.4, -pw * (0.7 + k * 1.1), pw * 0.12, 0, 2 * kPi);
              cairo_fill(cr_);
            }
            cairo_restore(cr_);
          }
        } else if (kind == "anchor") {
          cairo_rotate(cr_, tilt);
          Color is = iron.Darker(0.5);
          double sw = size * 0.14;
          cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
          // Builds the path afresh at each call, since the wide outline stroke clears it before
          // the narrower iron stroke goes on top.
          auto shape = [&] {
            cairo_move_to(cr_, 0, -size * 1.5);   // shank
            cairo_line_to(cr_, 0, -size * 0.1);
            cairo_move_to(cr_, -size * 0.45, -size * 1.2);  // stock
            cairo_line_to(cr_, size * 0.45, -size * 1.2);
            cairo_move_to(cr_, -size * 0.75, -size * 0.55);  // arms and flukes
            cairo_curve_to(cr_, -size * 0.6, -size * 0.05, size * 0.6, -size * 0.05, size * 0.75, -size * 0.55);
            cairo_new_sub_path(cr_);
            // The ring's lowest point is at -1.49 times the size, just below the shank's end at
            // -1.5, so the two join.
            cairo_arc(cr_, 0, -size * 1.65, size * 0.16, 0, 2 * kPi);
          };
          shape();
          SetColor(cr_, is);
          cairo_set_line_width(cr_, sw + ow * 2);
          cairo_stroke(cr_);
          shape();
          SetColor(cr_, iron);
          cairo_set_line_width(cr_, sw);
          cairo_stroke(cr_);
        } else if (kind == "barrel") {
          cairo_rotate(cr_, tilt * 0.5);
          double bw = size * 0.7, bh = size * 1.0;
          std::vector<Pt> pts = {{-bw * 0.8, 0}, {-bw, -bh * 0.5}, {-bw * 0.8, -bh}, {bw * 0.8, -bh}, {bw, -bh * 0.5}, {bw * 0.8, 0}};
          SmoothPath(cr_, pts, true);
          Sticker(tint, tint.Darker(0.55), ow, -bh, 0, 0.5);
          SetColor(cr_, iron.Lighter(0.1));
          cairo_set_line_width(cr_, std::max(2.0, bh * 0.08));
          // The hoops lie at equal distances from the two ends, 0.22 of the height from the bottom
          // and from the top.
          for (double f : {0.22, 0.78}) {
            cairo_move_to(cr_, -bw * 0.92, -bh * f);
            cairo_line_to(cr_, bw * 0.92, -bh * f);
          }
          cairo_stroke(cr_);
          SetColor(cr_, tint.Darker(0.35));
          cairo_set_line_width(cr_, 1.5);
          for (double f : {-0.4, 0.0, 0.4}) {
            cairo_move_to(cr_, bw * f, -bh * 0.95);
            cairo_line_to(cr_, bw * f * 1.15, -bh * 0.05);
          }
          cairo_stroke(cr_);
        } else {
          l.Fail("kinds", "unknown debris \"" + kind + "\" (planks, anchor, barrel)");
        }
        cairo_restore(cr_);
      });
    }
  }

  cairo_t* cr_;
  // Held by reference, so the Params passed to the constructor must outlive this object.
  const Params& p_;
  double W_, H_, outline_;
};

}  // namespace

// Reports a canvas of exactly W by H from the origin, then paints it. The size comes from the
// recipe and not from what was drawn, because the tile must repeat at the same width that Wrapped
// and the waves use.
void PaintBackdrop(cairo_t* cr, const LookDef& look, const Params& params, FrameInfo& info) {
  Backdrop b(cr, look, params);
  info.fixedCanvas = true;
  // Marks the frame as one whose edge columns are repeated beside it on the page, which is what
  // the padding of at least 2 in Atlas.h leaves room for.
  info.tilesSideways = true;
  info.x0 = 0;
  info.y0 = 0;
  info.w = b.W();
  info.h = b.H();
  b.Paint();
}

}  // namespace murkwell::paint
