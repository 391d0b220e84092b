/*
 * Turns authored collider fields into outlines and keeps each collider's place in the physics
 * world. OnEnable joins the world; OnDisable or the destructor leaves it through physics_.
 * GetShape builds the outline in object space, and GetWorldShape maps it through the transform for
 * bounds and OverlapPoint. ShapeIs answers whether that outline still matches a given one, so each
 * shape's GetShape and ShapeIs must change together.
 */
#include "platform/Collider2D.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics2D.h"
#include "platform/PhysicsGeometry.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(BoxCollider2D);
MURKWELL_REGISTER_COMPONENT(CircleCollider2D);
MURKWELL_REGISTER_COMPONENT(PolygonCollider2D);
MURKWELL_REGISTER_COMPONENT(EdgeCollider2D);

namespace {

// A point-list shape: the authored points moved by the offset.
void OffsetPoints(ColliderShape& out, ColliderShape::Kind kind, const std::vector<Vector2>& points, Vector2 offset) {
  out.kind = kind;
  // The caller's shape may hold an earlier outline, and ColliderShape's equality compares center
  // and radius for every kind, so both are cleared.
  out.center = {};
  out.radius = 0;
  out.points.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) out.points[i] = points[i] + offset;
}

// Mirrors OffsetPoints without filling a vector. The comparison is exact, so both must compute
// points[i] + offset the same way or an unchanged shape could read as changed.
bool SameOffsetPoints(const ColliderShape& s, ColliderShape::Kind kind, const std::vector<Vector2>& points,
                      Vector2 offset) {
  if (s.kind != kind || !(s.center == Vector2{}) || s.radius != 0 || s.points.size() != points.size()) return false;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (!(s.points[i] == points[i] + offset)) return false;
  return true;
}

}  // namespace

// --- Collider2D ------------------------------------------------------------------------------

Collider2D::Collider2D(const Collider2D& other)
    : Component(other), isTrigger(other.isTrigger), offset(other.offset) {}

Collider2D::~Collider2D() {
  // Normally OnDisable has taken it out already; this covers an object freed while still live.
  if (physics_) physics_->Remove(*this);
}

void Collider2D::OnEnable() { Physics2D::Current().Add(*this); }

void Collider2D::OnDisable() {
  // physics_ is null while the collider is in no world, and then there is nothing to leave.
  if (physics_) physics_->Remove(*this);
}

void Collider2D::DeclareFields(FieldVisitor& f) {
  f.Field("isTrigger", isTrigger);
  f.Field("offset", offset);
}

// Fallback for shapes without their own check: it builds the full outline, point vector included,
// just to compare it.
bool Collider2D::ShapeIs(const ColliderShape& shape) const {
  ColliderShape mine;
  GetShape(mine);
  return mine == shape;
}

GameObject* Collider2D::attachedObject() const { return physics_ ? &gameObject() : nullptr; }

void Collider2D::GetWorldShape(ColliderShape& out) const {
  ColliderShape local;
  GetShape(local);
  shapes::Map(local, shapes::Affine2::FromMatrix(transform().localToWorldMatrix()), out);
}

Bounds Collider2D::bounds() const {
  ColliderShape world;
  GetWorldShape(world);
  Vector3 position = transform().position();
  Vector2 lo, hi;
  if (!shapes::Extent(world, lo, hi)) return Bounds(position, {});
  Bounds b;
  // Both corners take the object's z, so the box has no depth.
  b.SetMinMax({lo.x, lo.y, position.z}, {hi.x, hi.y, position.z});
  return b;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
  // The destroy marks are checked as well as physics_, so a collider whose destruction is pending
  // contains nothing.
  if (!physics_ || IsDestroyed() || gameObject().IsDestroyed()) return false;
  ColliderShape world;
  GetWorldShape(world);
  return shapes::ContainsPoint(world, point);
}

// --- the shapes ------------------------------------------------------------------------------

void BoxCollider2D::GetShape(ColliderShape& out) const {
  // Corners run counter-clockwise from the lower left. Size (2, 1) with offset (1, 0) gives (0,
  // -0.5), (2, -0.5), (2, 0.5), (0, 0.5).
  Vector2 h = size * 0.5f;
  out.kind = ColliderShape::Kind::Polygon;
  out.center = {};
  out.radius = 0;
  out.points.resize(4);
  out.points[0] = offset + Vector2{-h.x, -h.y};
  out.points[1] = offset + Vector2{h.x, -h.y};
  out.points[2] = offset + Vector2{h.x, h.y};
  out.points[3] = offset + Vector2{-h.x, h.y};
}

bool BoxCollider2D::ShapeIs(const ColliderShape& s) const {
  if (s.kind != ColliderShape::Kind::Polygon || !(s.center == Vector2{}) || s.radius != 0 || s.points.size() != 4)
    return false;
  Vector2 h = size * 0.5f;
  // Corners are compared in the order GetShape writes them; the same rectangle listed from another
  // corner does not match.
  return s.points[0] == offset + Vector2{-h.x, -h.y} && s.points[1] == offset + Vector2{h.x, -h.y} &&
         s.points[2] == offset + Vector2{h.x, h.y} && s.points[3] == offset + Vector2{-h.x, h.y};
}

void BoxCollider2D::DeclareFields(FieldVisitor& f) {
  Collider2D::DeclareFields(f);
  f.Field("size", size, Limits::AtLeast(0));
}

void CircleCollider2D::GetShape(ColliderShape& out) const {
  out.kind = ColliderShape::Kind::Circle;
  out.center = offset;
  out.radius = radius;
  // Leftover points from an earlier outline would make ShapeIs fail, as it requires an empty list
  // for a circle.
  out.points.clear();
}

bool CircleCollider2D::ShapeIs(const ColliderShape& s) const {
  return s.kind == ColliderShape::Kind::Circle && s.center == offset && s.radius == radius && s.points.empty();
}

void CircleCollider2D::DeclareFields(FieldVisitor& f) {
  Collider2D::DeclareFields(f);
  f.Field("radius", radius, Limits::AtLeast(0));
}

void PolygonCollider2D::GetShape(ColliderShape& out) const {
  OffsetPoints(out, ColliderShape::Kind::Polygon, points, offset);
}

bool PolygonCollider2D::ShapeIs(const ColliderShape& s) const {
  return SameOffsetPoints(s, ColliderShape::Kind::Polygon, points, offset);
}

void PolygonCollider2D::DeclareFields(FieldVisitor& f) {
  Collider2D::DeclareFields(f);
  f.Field("points", points);
}

void EdgeCollider2D::GetShape(ColliderShape& out) const {
  // Shares the polygon's point handling; only the kind tells an open chain from a closed outline.
  // The default points with offset (0, 1) become (-0.5, 1) and (0.5, 1).
  OffsetPoints(out, ColliderShape::Kind::Edges, points, offset);
}

bool EdgeCollider2D::ShapeIs(const ColliderShape& s) const {
  return SameOffsetPoints(s, ColliderShape::Kind::Edges, points, offset);
}

void EdgeCollider2D::DeclareFields(FieldVisitor& f) {
  Collider2D::DeclareFields(f);
  f.Field("points", points);
}

}  // namespace murkwell
