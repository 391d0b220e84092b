#pragma once
// Position, rotation and scale of a GameObject, local to its parent. Every GameObject has one.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace murkwell {

class Transform final : public ComponentOf<Transform> {
 public:
  static constexpr const char* kTypeName = "Transform";

  // Local values (relative to the parent).
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  // Euler angles in degrees, each read back in [0, 360); x and y are kept as well as z.
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(Vector3 e) { localEuler_ = e; }
  // The angles exactly as last set, not wrapped (a spin tweened to 720 reads 720).
  Vector3 localEulerAnglesRaw() const { return localEuler_; }
  Quaternion localRotation() const { return Quaternion::Euler(localEuler_); }
  void SetLocalRotation(Quaternion q) { localEuler_ = q.EulerAngles(); }

  // World values.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 lossyScale() const;

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 right() const { return rotation() * Vector3{1, 0, 0}; }
  Vector3 up() const { return rotation() * Vector3{0, 1, 0}; }

  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  void Rotate(Vector3 eulerDelta) { localEuler_ = localEuler_ + eulerDelta; }

  // Hierarchy.
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform& GetChild(int index) const;
  Transform* Find(std::string_view childName) const;  // a direct child by name, or "a/b" path
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& other) const;

  void DeclareFields(FieldVisitor& f) override;

 private:
  friend class Engine;
  Vector3 localPosition_{};
  Vector3 localEuler_{};
  Vector3 localScale_{1, 1, 1};
};

}  // namespace murkwell
