#pragma once
// A flat axis-aligned rectangle (UI rects, clip rects). World boxes are Bounds (Math.h).

#include "platform/Math.h"

namespace murkwell {

// A flat rectangle: (x, y) is its lower-left corner, y grows upwards.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }
  // A rect of `size` placed so that `pivot` (0..1 from the lower left) sits at the origin.
  static constexpr Rect AroundPivot(Vector2 size, Vector2 pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 size() const { return {width, height}; }
  // Edges count as inside.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
  // Touching edges count as overlapping.
  constexpr bool Overlaps(const Rect& o) const {
    return o.x <= xMax() && o.xMax() >= x && o.y <= yMax() && o.yMax() >= y;
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace murkwell
