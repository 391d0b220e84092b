/*
 * Decides whether two Box2D shapes touch, by plain geometry when one is a circle and the gap is
 * clear, otherwise through b2TestOverlap. Overlap picks the circle side and passes on a definite
 * answer from CircleReaches; -1 sends the pair to Box2D. Nothing is kept between calls.
 */
#include "platform/Physics2DPieces.h"

#include <algorithm>
#include <cmath>

namespace murkwell::pieces {
namespace {

// A thousandth of a unit, plus a few float steps of the coordinates: far above the rounding of
// either side.
constexpr float kCallMargin = 1e-3f;
// Float spacing widens with the coordinates, so the margin does too: at 1000 units it is 0.001 +
// 0.004 = 0.005.
constexpr float kCallMarginPerUnit = 4e-6f;

float SegmentDistance(b2Vec2 p, b2Vec2 a, b2Vec2 b) {
  b2Vec2 e = b - a;
  float ee = b2Dot(e, e);
  // A side of no length would divide by zero; t = 0 measures to a instead.
  float t = ee > 0 ? b2Clamp(b2Dot(p - a, e) / ee, 0.0f, 1.0f) : 0.0f;
  return b2Distance(p, a + t * e);
}

}  // namespace

int CircleReaches(const b2CircleShape& circle, const b2Transform& xfC, const b2Shape& other, const b2Transform& xfO) {
  const b2Vec2 world = b2Mul(xfC, circle.m_p);
  // A b2Transform only rotates and shifts, so distances survive and the other piece's vertices
  // need no transforming.
  const b2Vec2 c = b2MulT(xfO, world);  // in the other piece's body space
  float d = 0;
  switch (other.GetType()) {
    case b2Shape::e_circle:
      d = b2Distance(c, static_cast<const b2CircleShape&>(other).m_p);
      break;
    case b2Shape::e_edge: {
      const auto& edge = static_cast<const b2EdgeShape&>(other);
      d = SegmentDistance(c, edge.m_vertex1, edge.m_vertex2);
      break;
    }
    case b2Shape::e_polygon: {
      const auto& polygon = static_cast<const b2PolygonShape&>(other);
      // The largest signed distance to a side's line settles only whether the centre is inside.
      // Past a corner it falls short: for a square reaching to 1 and a centre at (2, 2) it is 1,
      // while the corner is 1.41 away, hence the second loop.
      float outside = -b2_maxFloat;
      for (int32 i = 0; i < polygon.m_count; ++i)
        outside = std::max(outside, b2Dot(polygon.m_normals[i], c - polygon.m_vertices[i]));
      if (outside <= 0) break;  // the centre is inside
      d = b2_maxFloat;
      for (int32 i = 0; i < polygon.m_count; ++i)
        d = std::min(d, SegmentDistance(c, polygon.m_vertices[i], polygon.m_vertices[i + 1 < polygon.m_count ? i + 1 : 0]));
      break;
    }
    default:
      return -1;
  }
  const float scale = std::max({std::fabs(world.x), std::fabs(world.y), std::fabs(xfO.p.x), std::fabs(xfO.p.y)});
  const float margin = kCallMargin + kCallMarginPerUnit * scale;
  const float reach = circle.m_radius + other.m_radius;
  if (d < reach - margin) return 1;
  if (d > reach + margin) return 0;
  return -1;
}

bool Overlap(const b2Shape& a, const b2Transform& xfA, const b2Shape& b, const b2Transform& xfB) {
  int called = -1;
  if (a.GetType() == b2Shape::e_circle) {
    called = CircleReaches(static_cast<const b2CircleShape&>(a), xfA, b, xfB);
  } else if (b.GetType() == b2Shape::e_circle) {
    called = CircleReaches(static_cast<const b2CircleShape&>(b), xfB, a, xfA);
  }
  if (called >= 0) return called == 1;
  // Child 0 is the whole of a circle, edge or polygon, so pieces must be shapes with a single
  // child.
  return b2TestOverlap(&a, 0, &b, 0, xfA, xfB);
}

}  // namespace murkwell::pieces
