/*
 * Plane geometry for collider shapes: checks outlines, splits them into triangles, maps shapes
 * through an affine transform and answers point, circle and bounds questions. Problem returns the
 * reason a shape is unusable, or an empty string, and tries the same clean-up and split that
 * Triangulate does. Map carries a shape into another space; the queries then expect their points
 * in that same space. No function keeps state between calls.
 */
#include "platform/PhysicsGeometry.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace murkwell::shapes {
namespace {

// A corner this close to straight (relative to its two sides) counts as straight.
constexpr float kStraightTolerance = 1e-6f;

bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The outline without repeated neighbours (the last point equal to the first included).
std::vector<Vector2> WithoutRepeats(const std::vector<Vector2>& outline) {
  // A, A, B, C, A becomes A, B, C; an outline of equal points keeps one.
  std::vector<Vector2> out;
  out.reserve(outline.size());
  for (Vector2 p : outline)
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  while (out.size() > 1 && out.front() == out.back()) out.pop_back();
  return out;
}

// Inside or on the border of the counter-clockwise triangle abc.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  // Holds only for counter-clockwise abc. Counting the border makes a corner lying on the cut line
  // block an ear.
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

bool Straight(Vector2 a, Vector2 b, Vector2 c) {
  Vector2 u = b - a, v = c - b;
  // The cross product is both lengths times the sine of the turn, so the test doesn't depend on
  // size. A side of no length and a full reversal count as straight too.
  return std::fabs(Cross(u, v)) <= kStraightTolerance * u.Magnitude() * v.Magnitude();
}

bool SegmentsTouch(Vector2 p1, Vector2 p2, Vector2 q1, Vector2 q2) {
  auto side = [](Vector2 a, Vector2 b, Vector2 c) {
    float v = Cross(b - a, c - a);
    return (v > 0) - (v < 0);
  };
  auto within = [](Vector2 a, Vector2 b, Vector2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
  };
  int d1 = side(q1, q2, p1), d2 = side(q1, q2, p2), d3 = side(p1, p2, q1), d4 = side(p1, p2, q2);
  // Each segment's ends lie strictly on opposite sides of the other: a true crossing. The zero
  // cases below catch an end resting on the other segment and overlap along one line, where the
  // box test suffices because the point is already on the line.
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && within(q1, q2, p1)) || (d2 == 0 && within(q1, q2, p2)) ||
         (d3 == 0 && within(p1, p2, q1)) || (d4 == 0 && within(p1, p2, q2));
}

std::string Points(std::size_t n) { return std::to_string(n) + (n == 1 ? " point" : " points"); }

std::string Number(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

float Affine2::RadiusScale() const {
  // Lengths of the mapped x and y unit axes. A circle stays a circle under uneven scale and takes
  // the larger: scale (2, 3) gives 3.
  return std::max(std::sqrt(a * a + c * c), std::sqrt(b * b + d * d));
}

Affine2 Affine2::FromMatrix(const Matrix4x4& m) {
  // Keeps the x and y rows and drops the z column, so a point is mapped as if its z were 0.
  return {m.At(0, 0), m.At(0, 1), m.At(1, 0), m.At(1, 1), m.At(0, 3), m.At(1, 3)};
}

float SignedArea(const std::vector<Vector2>& outline) {
  // Summed in double because the products far from the origin are large and nearly cancel. The
  // result is positive for counter-clockwise outlines and 0 for an empty one; the unit square sums
  // to 2 and gives 1.
  double twice = 0;
  for (std::size_t i = 0, n = outline.size(); i < n; ++i) {
    Vector2 p = outline[i], q = outline[(i + 1) % n];
    twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return static_cast<float>(twice * 0.5);
}

bool IsConvex(const std::vector<Vector2>& outline) {
  std::size_t n = outline.size();
  if (n < 3) return false;
  // Multiplying by the winding's sign lets clockwise outlines pass as well.
  float sign = SignedArea(outline) >= 0 ? 1.0f : -1.0f;
  for (std::size_t i = 0; i < n; ++i) {
    Vector2 a = outline[i], b = outline[(i + 1) % n], c = outline[(i + 2) % n];
    if (Straight(a, b, c) || Cross(b - a, c - b) * sign <= 0) return false;
  }
  return true;
}

// Appends counter-clockwise triangles to out, whichever way the outline winds; on failure out
// keeps just what it held before. The square (0,0), (1,0), (1,1), (0,1) first loses the ear at
// (0,0), and the three corners left form the second triangle.
bool Triangulate(const std::vector<Vector2>& outline, std::vector<Triangle>& out) {
  std::vector<Vector2> v = WithoutRepeats(outline);
  if (v.size() < 3) return false;
  if (SignedArea(v) < 0) std::reverse(v.begin(), v.end());

  // Ear clipping: cut off a convex corner whose triangle holds no other corner, until three are
  // left. Straight corners (and zero-width spikes) are dropped as they come.
  std::vector<std::size_t> ring(v.size());
  // The ring holds indices of the corners still uncut, in outline order.
  for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = i;
  std::size_t first = out.size();
  while (ring.size() > 3) {
    bool cut = false;
    std::size_t n = ring.size();
    for (std::size_t i = 0; i < n && !cut; ++i) {
      Vector2 a = v[ring[(i + n - 1) % n]], b = v[ring[i]], c = v[ring[(i + 1) % n]];
      // Dropping a straight corner emits no triangle, as it would have no area. The scan then
      // restarts, because n and the neighbours have changed.
      if (Straight(a, b, c)) {
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
        cut = true;
        break;
      }
      if (Cross(b - a, c - b) <= 0) continue;  // a reflex corner
      bool blocked = false;
      for (std::size_t j = 0; j < n && !blocked; ++j) {
        Vector2 p = v[ring[j]];
        // Compared by position, not index, so another corner at the same spot as one of the ear's
        // doesn't block it.
        if (p == a || p == b || p == c) continue;
        blocked = InTriangle(p, a, b, c);
      }
      if (blocked) continue;
      out.push_back({a, b, c});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
    }
    // Each pass removes one corner or gives up here, so the loop ends.
    if (!cut) {
      out.resize(first);
      return false;
    }
  }
  Vector2 a = v[ring[0]], b = v[ring[1]], c = v[ring[2]];
  // The last three corners may be flat; that is a failure only if no earlier ear was cut.
  if (!Straight(a, b, c) && Cross(b - a, c - b) > 0) out.push_back({a, b, c});
  if (out.size() == first) return false;
  return true;
}

bool OutlineCrossesItself(const std::vector<Vector2>& outline) {
  std::vector<Vector2> v = WithoutRepeats(outline);
  std::size_t n = v.size();
  // In a triangle every side neighbours the others, leaving no pair to test.
  if (n < 4) return false;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      // Neighbouring sides share a corner; that's not a crossing.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      if (SegmentsTouch(v[i], v[(i + 1) % n], v[j], v[(j + 1) % n])) return true;
    }
  }
  return false;
}

float SegmentDistanceSq(Vector2 p, Vector2 a, Vector2 b) {
  Vector2 ab = b - a;
  float len2 = ab.SqrMagnitude();
  // Clamping picks the nearer end when the foot of the perpendicular falls outside: from (5,4) to
  // the side (0,0)-(2,0), t is 2.5, clamped to 1, and the result is 9 + 16 = 25.
  float t = len2 > 0 ? Clamp01(Vector2::Dot(p - a, ab) / len2) : 0.0f;
  return (a + ab * t - p).SqrMagnitude();
}

void Map(const ColliderShape& in, const Affine2& m, ColliderShape& out) {
  out.kind = in.kind;
  out.center = m.Apply(in.center);
  out.radius = in.radius * m.RadiusScale();
  // Resizing reuses the storage out already has, so mapping into the same shape again needn't
  // allocate.
  out.points.resize(in.points.size());
  for (std::size_t i = 0; i < in.points.size(); ++i) out.points[i] = m.Apply(in.points[i]);
}

bool ContainsPoint(const ColliderShape& s, Vector2 p) {
  switch (s.kind) {
    case ColliderShape::Kind::Circle:
      return (p - s.center).SqrMagnitude() <= s.radius * s.radius;
    case ColliderShape::Kind::Polygon: {
      // Even-odd rule: count the sides a ray to the right crosses.
      bool inside = false;
      for (std::size_t i = 0, n = s.points.size(), j = n - 1; i < n; j = i++) {
        Vector2 a = s.points[i], b = s.points[j];
        // The first test passes only when the ends differ in height, so the division is never by
        // zero, and a corner level with the point isn't counted twice where the outline passes
        // through it.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
      }
      return inside;
    }
    case ColliderShape::Kind::Edges:
      // A line encloses nothing; OverlapsCircle goes by distance instead.
      return false;
  }
  return false;
}

bool OverlapsCircle(const ColliderShape& s, Vector2 center, float radius) {
  float r2 = radius * radius;
  switch (s.kind) {
    case ColliderShape::Kind::Circle: {
      float reach = s.radius + radius;
      return (center - s.center).SqrMagnitude() <= reach * reach;
    }
    case ColliderShape::Kind::Polygon: {
      if (s.points.empty()) return false;
      // A small circle deep inside a large polygon comes near no side, so the centre is tested
      // first.
      if (ContainsPoint(s, center)) return true;
      for (std::size_t i = 0, n = s.points.size(); i < n; ++i)
        if (SegmentDistanceSq(center, s.points[i], s.points[(i + 1) % n]) <= r2) return true;
      return false;
    }
    case ColliderShape::Kind::Edges:
      // The line is open: no side joins the last point to the first. Writing i + 1 < size avoids
      // unsigned wrap when there are no points.
      for (std::size_t i = 0; i + 1 < s.points.size(); ++i)
        if (SegmentDistanceSq(center, s.points[i], s.points[i + 1]) <= r2) return true;
      return false;
  }
  return false;
}

bool Extent(const ColliderShape& s, Vector2& lo, Vector2& hi) {
  if (s.kind == ColliderShape::Kind::Circle) {
    lo = s.center - Vector2{s.radius, s.radius};
    hi = s.center + Vector2{s.radius, s.radius};
    return true;
  }
  // With no points there is no box, and lo and hi stay as the caller left them.
  if (s.points.empty()) return false;
  lo = hi = s.points.front();
  for (Vector2 p : s.points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return true;
}

std::string Problem(const ColliderShape& s) {
  if (s.kind == ColliderShape::Kind::Circle) {
    // Must come first: a NaN radius would pass the <= 0 test below.
    if (!std::isfinite(s.radius) || !Finite(s.center)) return "radius or offset is not a finite number";
    if (s.radius <= 0) return "radius " + Number(s.radius) + " is not positive";
    return {};
  }
  for (Vector2 p : s.points)
    if (!Finite(p)) return "a point is not a finite number";
  std::vector<Vector2> v = WithoutRepeats(s.points);
  if (s.kind == ColliderShape::Kind::Edges) {
    if (s.points.size() < 2) return "has " + Points(s.points.size()) + "; an edge needs at least 2";
    if (v.size() < 2) return "all its points are the same, so it has no length";
    return {};
  }
  if (s.points.size() < 3) return "has " + Points(s.points.size()) + "; a polygon needs at least 3";
  // Tested before the area, since a bow-tie such as (0,0), (1,1), (1,0), (0,1) has lobes that
  // cancel to 0 and would get the wrong message.
  if (OutlineCrossesItself(v)) return "its outline crosses itself";
  // Also catches three or more points of which just two differ.
  if (std::fabs(SignedArea(v)) <= 1e-9f) return "its points enclose no area";
  std::vector<Triangle> pieces;
  if (!Triangulate(v, pieces)) return "its outline can't be split into triangles";
  return {};
}

}  // namespace murkwell::shapes
