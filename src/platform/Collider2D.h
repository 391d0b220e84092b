#pragma once
// 2D colliders: trigger areas that follow their object's transform and report overlaps to the
// components of their own object (OnTriggerEnter2D once when two areas start to overlap, then
// OnTriggerStay2D on every later fixed step while they still do).
//
// Every collider is a trigger area here. `isTrigger` is kept as authored data, but a collider
// without it reports overlaps exactly like one with it: nothing in the game is pushed around by
// physics, everything is decided by who touches whom.
//
// Rules worth knowing:
//   - A collider joins the physics world when it becomes active and enabled, and takes part from
//     the next fixed step on. Disabling it, deactivating or destroying its object takes it out at
//     once and ends its contacts silently (there are no exit callbacks).
//   - Colliders on the same object never report each other. Two edge colliders never overlap
//     (an edge has no inside); an edge overlaps circles, boxes and polygons it crosses.
//   - The shape follows the object's world position, z rotation and lossy scale (a circle takes
//     the larger of the two axis scales). Fields may be changed at any time; the change is
//     picked up at the next fixed step.

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace murkwell {

class Physics2D;

// A collider's outline in its object's own space, offset applied, before the transform.
struct ColliderShape {
  enum class Kind { Circle, Polygon, Edges };
  Kind kind = Kind::Circle;
  Vector2 center;               // Circle
  float radius = 0;             // Circle
  std::vector<Vector2> points;  // Polygon: a closed outline, either winding, convex or not.
                                // Edges: an open chain of segments.
  bool operator==(const ColliderShape&) const = default;
};

class Collider2D : public Component {
 public:
  Collider2D() = default;
  // A copy has the same fields and is not in any physics world until it is enabled.
  Collider2D(const Collider2D& other);
  ~Collider2D() override;

  bool isTrigger = false;
  Vector2 offset;  // added to the shape, in the object's own space

  // The object whose physics body carries this shape: its own object while the collider is in
  // the world (active and enabled), otherwise nullptr.
  GameObject* attachedObject() const;
  // The world-space box around the shape as the transform stands now. Empty (zero size at the
  // object's position) when the shape has no points.
  Bounds bounds() const;
  // True when the point lies inside the shape as the transform stands now. A collider outside
  // the world (disabled or inactive) contains nothing; nor does an edge collider.
  bool OverlapPoint(Vector2 point) const;

  virtual void GetShape(ColliderShape& out) const = 0;
  // True when GetShape would give exactly `shape` (a cheaper check than making it anew).
  virtual bool ShapeIs(const ColliderShape& shape) const;
  // The shape mapped into world space by the object's transform.
  void GetWorldShape(ColliderShape& out) const;
  // Where the points GetShape reads are kept, when there are some (for the physics world to fetch
  // them ahead of its check).
  virtual const void* ShapeData() const { return nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  friend class Physics2D;
  Physics2D* physics_ = nullptr;  // the world this collider is in, while it is in one
  int slot_ = -1;                 // its entry in that world
  std::uint32_t joinId_ = 0;      // a fresh number each time it joins; 0 when out
};

class BoxCollider2D final : public ComponentOf<BoxCollider2D, Collider2D> {
 public:
  static constexpr const char* kTypeName = "BoxCollider2D";
  Vector2 size{1, 1};
  void GetShape(ColliderShape& out) const override;
  bool ShapeIs(const ColliderShape& shape) const override;
  void DeclareFields(FieldVisitor& f) override;
};

class CircleCollider2D final : public ComponentOf<CircleCollider2D, Collider2D> {
 public:
  static constexpr const char* kTypeName = "CircleCollider2D";
  float radius = 0.5f;
  void GetShape(ColliderShape& out) const override;
  bool ShapeIs(const ColliderShape& shape) const override;
  void DeclareFields(FieldVisitor& f) override;
};

// A closed outline of any number of points; concave outlines are fine (they are split into
// triangles for the physics world). The outline must not cross itself.
class PolygonCollider2D final : public ComponentOf<PolygonCollider2D, Collider2D> {
 public:
  static constexpr const char* kTypeName = "PolygonCollider2D";
  std::vector<Vector2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  void GetShape(ColliderShape& out) const override;
  bool ShapeIs(const ColliderShape& shape) const override;
  const void* ShapeData() const override { return points.data(); }
  void DeclareFields(FieldVisitor& f) override;
};

// An open chain of line segments through its points (at least two).
class EdgeCollider2D final : public ComponentOf<EdgeCollider2D, Collider2D> {
 public:
  static constexpr const char* kTypeName = "EdgeCollider2D";
  std::vector<Vector2> points{{-0.5f, 0}, {0.5f, 0}};
  void GetShape(ColliderShape& out) const override;
  bool ShapeIs(const ColliderShape& shape) const override;
  const void* ShapeData() const override { return points.data(); }
  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
