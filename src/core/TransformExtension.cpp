/*
 * Sets or adds to a transform's position, scale and angles, whole or one axis at a time, and turns
 * objects in the 2D plane. The single-axis methods all go through the Axis template, which reads
 * the vector, changes one component and writes the vector back. The whole-vector methods call the
 * transform directly. LookAt2D relies on GetForwardRotation2D, which in turn takes its angle
 * correction from GetForwardDiffPoint.
 */
#include "core/TransformExtension.h"

#include <cmath>

namespace murkwell {
namespace {

// One axis of a transform quantity, replaced or added to; the other axes are kept.
template <Vector3 (Transform::*Get)() const, void (Transform::*Set)(Vector3)>
void Axis(Transform& t, int axis, float value, bool add) {
  // Works on a copy, so the transform does not change until the setter call at the end.
  Vector3 v = (t.*Get)();
  // Axis 0 is x and 1 is y; any other number falls through to z. The reference points into the
  // copy, so writing the slot changes that copy.
  float& slot = axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
  // With y at 3 and a value of 2, adding gives 5 and setting gives 2.
  slot = add ? slot + value : value;
  (t.*Set)(v);
}

// Each constant is a pointer to Axis with one getter and its matching setter fixed as template
// arguments. The two must belong to the same quantity, since a mixed pair would write, say, a
// local position as a world one.
constexpr auto kPosition = &Axis<&Transform::position, &Transform::SetPosition>;
constexpr auto kLocalPosition = &Axis<&Transform::localPosition, &Transform::SetLocalPosition>;
constexpr auto kLocalScale = &Axis<&Transform::localScale, &Transform::SetLocalScale>;
// For angles, the two axes not being changed are written back just as eulerAngles() returned them.
constexpr auto kEuler = &Axis<&Transform::eulerAngles, &Transform::SetEulerAngles>;
constexpr auto kLocalEuler = &Axis<&Transform::localEulerAngles, &Transform::SetLocalEulerAngles>;

}  // namespace

void TransformExtension::SetPosition(Transform& t, Vector3 v) { t.SetPosition(v); }
void TransformExtension::AddPosition(Transform& t, Vector3 v) { t.SetPosition(t.position() + v); }
void TransformExtension::SetPositionX(Transform& t, float v) { kPosition(t, 0, v, false); }
void TransformExtension::SetPositionY(Transform& t, float v) { kPosition(t, 1, v, false); }
void TransformExtension::SetPositionZ(Transform& t, float v) { kPosition(t, 2, v, false); }
void TransformExtension::AddPositionX(Transform& t, float v) { kPosition(t, 0, v, true); }
void TransformExtension::AddPositionY(Transform& t, float v) { kPosition(t, 1, v, true); }
void TransformExtension::AddPositionZ(Transform& t, float v) { kPosition(t, 2, v, true); }

void TransformExtension::SetLocalPosition(Transform& t, Vector3 v) { t.SetLocalPosition(v); }
void TransformExtension::AddLoacalPosition(Transform& t, Vector3 v) { t.SetLocalPosition(t.localPosition() + v); }
void TransformExtension::SetLocalPositionX(Transform& t, float v) { kLocalPosition(t, 0, v, false); }
void TransformExtension::SetLocalPositionY(Transform& t, float v) { kLocalPosition(t, 1, v, false); }
void TransformExtension::SetLocalPositionZ(Transform& t, float v) { kLocalPosition(t, 2, v, false); }
void TransformExtension::AddLoacalPositionX(Transform& t, float v) { kLocalPosition(t, 0, v, true); }
void TransformExtension::AddLoacalPositionY(Transform& t, float v) { kLocalPosition(t, 1, v, true); }
void TransformExtension::AddLoacalPositionZ(Transform& t, float v) { kLocalPosition(t, 2, v, true); }

void TransformExtension::SetLocalScale(Transform& t, Vector3 v) { t.SetLocalScale(v); }
// Adds to the scale and does not multiply it: a scale of 2 with 0.5 added becomes 2.5 on that
// axis.
void TransformExtension::AddLoacalScale(Transform& t, Vector3 v) { t.SetLocalScale(t.localScale() + v); }
void TransformExtension::SetLocalScaleX(Transform& t, float v) { kLocalScale(t, 0, v, false); }
void TransformExtension::SetLocalScaleY(Transform& t, float v) { kLocalScale(t, 1, v, false); }
void TransformExtension::SetLocalScaleZ(Transform& t, float v) { kLocalScale(t, 2, v, false); }
void TransformExtension::AddLoacalScaleX(Transform& t, float v) { kLocalScale(t, 0, v, true); }
void TransformExtension::AddLoacalScaleY(Transform& t, float v) { kLocalScale(t, 1, v, true); }
void TransformExtension::AddLoacalScaleZ(Transform& t, float v) { kLocalScale(t, 2, v, true); }

void TransformExtension::SetEulerAngles(Transform& t, Vector3 v) { t.SetEulerAngles(v); }
void TransformExtension::AddEulerAngles(Transform& t, Vector3 v) { t.SetEulerAngles(t.eulerAngles() + v); }
void TransformExtension::SetEulerAngleX(Transform& t, float v) { kEuler(t, 0, v, false); }
void TransformExtension::SetEulerAngleY(Transform& t, float v) { kEuler(t, 1, v, false); }
void TransformExtension::SetEulerAngleZ(Transform& t, float v) { kEuler(t, 2, v, false); }
void TransformExtension::AddEulerAngleX(Transform& t, float v) { kEuler(t, 0, v, true); }
void TransformExtension::AddEulerAngleY(Transform& t, float v) { kEuler(t, 1, v, true); }
void TransformExtension::AddEulerAngleZ(Transform& t, float v) { kEuler(t, 2, v, true); }

void TransformExtension::SetLocalEulerAngles(Transform& t, Vector3 v) { t.SetLocalEulerAngles(v); }
void TransformExtension::AddLoacalEulerAngles(Transform& t, Vector3 v) { t.SetLocalEulerAngles(t.localEulerAngles() + v); }
void TransformExtension::SetLocalEulerAngleX(Transform& t, float v) { kLocalEuler(t, 0, v, false); }
void TransformExtension::SetLocalEulerAngleY(Transform& t, float v) { kLocalEuler(t, 1, v, false); }
void TransformExtension::SetLocalEulerAngleZ(Transform& t, float v) { kLocalEuler(t, 2, v, false); }
void TransformExtension::AddLoacalEulerAngleX(Transform& t, float v) { kLocalEuler(t, 0, v, true); }
void TransformExtension::AddLoacalEulerAngleY(Transform& t, float v) { kLocalEuler(t, 1, v, true); }
void TransformExtension::AddLoacalEulerAngleZ(Transform& t, float v) { kLocalEuler(t, 2, v, true); }

// Angles here are measured from the positive x axis, where up already stands at 90 degrees. Any
// vector other than up gets 0 and so is treated as pointing right.
float TransformExtension::GetForwardDiffPoint(Vector3 forward) { return forward == Vector3::Up() ? 90.0f : 0.0f; }

// From (0, 0) to a target at (0, 5) the angle is 90. With up as forward the result is 90 - 90 = 0,
// no turn; with right as forward it is 90.
Quaternion TransformExtension::GetForwardRotation2D(const Transform& self, Vector3 target, Vector3 forward) {
  Vector3 from = self.position();
  // atan2 takes y first and uses both signs, so it covers the full circle and a target straight
  // above needs no division by zero. The depth of the two points plays no part.
  float angle = std::atan2(target.y - from.y, target.x - from.x) * kRad2Deg;
  return Quaternion::AngleAxis(angle - GetForwardDiffPoint(forward), {0, 0, 1});
}

// Replaces the whole world rotation, so an earlier tilt about x or y is lost.
void TransformExtension::LookAt2D(Transform& self, Vector3 target, Vector3 forward) {
  self.SetRotation(GetForwardRotation2D(self, target, forward));
}

// Lists direct children only, in their stored order, and gives an empty list when there are none.
// The pointers do not own the objects, so do not keep them beyond the children's lifetime.
std::vector<GameObject*> TransformExtension::GetChildren(const GameObject& object) {
  std::vector<GameObject*> out;
  // Children already marked destroyed can still be in the list, so they are filtered out here.
  for (auto& child : object.children())
    if (!child->IsDestroyed()) out.push_back(child.get());
  return out;
}

}  // namespace murkwell
