// The three painters. Each draws one frame of a look into a Cairo context whose origin is the
// look's anchor point (px, y pointing down) and reports anything the packer must know.
#pragma once

#include <cairo.h>

#include "Draw.h"
#include "Recipe.h"

namespace murkwell::paint {

// Parametric fish: body profile, fins, tail, eye, mouth and teeth, patterns, puffing.
void PaintFish(cairo_t* cr, const LookDef& look, const Params& params, FrameInfo& info);

// Layered shapes (ellipses, polygons, paths, stars, text, groups) with animated numbers.
void PaintShapes(cairo_t* cr, const LookDef& look, const Params& params, FrameInfo& info);

// Wide underwater scenery layers that tile horizontally.
void PaintBackdrop(cairo_t* cr, const LookDef& look, const Params& params, FrameInfo& info);

// A small deterministic random stream (the same pictures on every machine).
class Noise {
public:
  explicit Noise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  double Next();                                   // 0..1
  double Range(double a, double b) { return a + (b - a) * Next(); }

private:
  uint64_t state_;
};

}  // namespace murkwell::paint
