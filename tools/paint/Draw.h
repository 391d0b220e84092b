// Cairo helpers shared by the painters: smooth paths, fills, the sticker outline.
#pragma once

#include <cairo.h>

#include <vector>

#include "Recipe.h"

namespace murkwell::paint {

struct Pt {
  double x = 0, y = 0;
};
inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(Pt a, double s) { return {a.x * s, a.y * s}; }
Pt Lerp(Pt a, Pt b, double f);
Pt Rotate(Pt p, Pt about, double radians);
double Length(Pt p);
Pt Normalised(Pt p);

constexpr double kPi = 3.14159265358979323846;

// What one painted frame tells the packer besides its ink.
struct FrameInfo {
  bool fixedCanvas = false;  // true: keep exactly this rectangle (drawing coordinates, px)
  double x0 = 0, y0 = 0, w = 0, h = 0;
  // The picture is laid side by side with copies of itself: the sheet keeps a column of its other
  // edge beside each edge, so a smoothed lookup at the edge blends into the next copy, not into
  // the empty gap between sprites.
  bool tilesSideways = false;
  struct Anchor {
    std::string name;
    Pt at;  // drawing coordinates, px
  };
  std::vector<Anchor> anchors;
};

// Adds a smooth curve through the points (Catmull-Rom turned into Béziers).
void SmoothPath(cairo_t* cr, const std::vector<Pt>& pts, bool closed, bool moveFirst = true);
void PolyPath(cairo_t* cr, const std::vector<Pt>& pts, bool closed, bool moveFirst = true);

void SetColor(cairo_t* cr, const Color& c);

// Sets the source from a fill description: a colour, or {"linear"|"radial": [...], "stops": [[pos, colour]...]}
// with coordinates as fractions of the box (x0, y0, w, h).
void SetFill(cairo_t* cr, const Params& fill, double x0, double y0, double w, double h);

// Vertical "soft cartoon" gradient for a colour: lighter on top, darker below.
void SetShadedFill(cairo_t* cr, const Color& c, double amount, double y0, double y1);

// Paints the current path in the house style, described by style keys:
//   fill, shade (0..1), gloss (0..1), stroke (colour), width (px), sticker (bool), opacity, shadow [dx, dy, alpha].
// With "sticker" the outline is stroked at twice the width under the fill, so only its outer half shows and
// overlapping parts of one shape merge. The path is consumed.
void PaintStyled(cairo_t* cr, const Params& style, double defaultWidth);

// Ends a cairo_push_group and paints the group at the given opacity, clipped to its ink so that
// it stays bounded on the unbounded recording surfaces the frames are drawn into.
void PopGroupWithAlpha(cairo_t* cr, double alpha);

// A soft round glow of a colour at a point.
void Glow(cairo_t* cr, Pt at, double radius, const Color& c);

}  // namespace murkwell::paint
