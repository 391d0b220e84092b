#pragma once
// Plain 2D geometry behind the colliders: mapping a shape through a transform, point and circle
// tests, outlines split into triangles. No physics library in sight; the physics world and the
// queries both build on these.

#include <array>
#include <string>
#include <vector>

#include "platform/Collider2D.h"
#include "platform/Math.h"

namespace murkwell::shapes {

// p -> (a·x + b·y + tx, c·x + d·y + ty)
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  // How much the map stretches a circle's radius: its longer axis image.
  float RadiusScale() const;
  static Affine2 FromMatrix(const Matrix4x4& m);  // the xy part of a transform matrix
};

using Triangle = std::array<Vector2, 3>;

constexpr float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
float SignedArea(const std::vector<Vector2>& outline);  // positive when counter-clockwise
bool IsConvex(const std::vector<Vector2>& outline);     // strictly: no straight or reflex corner
// Splits a simple outline (either winding) into counter-clockwise triangles. False when no
// split exists (the outline crosses itself or has fewer than three distinct corners).
bool Triangulate(const std::vector<Vector2>& outline, std::vector<Triangle>& out);
// True when two segments that share no end point cross or touch.
bool OutlineCrossesItself(const std::vector<Vector2>& outline);
float SegmentDistanceSq(Vector2 p, Vector2 a, Vector2 b);

void Map(const ColliderShape& in, const Affine2& m, ColliderShape& out);
bool ContainsPoint(const ColliderShape& world, Vector2 p);  // edges contain nothing
bool OverlapsCircle(const ColliderShape& world, Vector2 center, float radius);
// The box around a shape's points (or its circle); false when it has none.
bool Extent(const ColliderShape& world, Vector2& lo, Vector2& hi);

// What is wrong with an authored shape, in words ("has 2 points; a polygon needs at least 3"),
// or an empty string when it can be used.
std::string Problem(const ColliderShape& local);

}  // namespace murkwell::shapes
