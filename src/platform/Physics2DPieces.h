#pragma once
// How the trigger world (Physics2D.cpp) tests two of its Box2D pieces. Kept apart for its tests;
// nothing outside the platform's physics includes it.
//
// Most pairs have a circle on one side (a mouth, a safe area), and whether it reaches the other
// piece is plain geometry. Box2D's distance routine decides only the cases within a small margin
// of touching, so every answer is the one b2TestOverlap gives.

#include <box2d/box2d.h>

namespace murkwell::pieces {

// 1 when the circle touches `other` (a circle, a polygon or an edge; radii and polygon skins
// count), 0 when it doesn't, -1 when it is too close to call without Box2D (or `other` is some
// other kind of shape).
int CircleReaches(const b2CircleShape& circle, const b2Transform& xfCircle, const b2Shape& other,
                  const b2Transform& xfOther);

// b2TestOverlap, sooner where a circle is involved.
bool Overlap(const b2Shape& a, const b2Transform& xfA, const b2Shape& b, const b2Transform& xfB);

}  // namespace murkwell::pieces
