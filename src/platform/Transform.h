#pragma once
// Position, rotation and scale of a GameObject, local to its parent. Every GameObject has one.
//
// World values are cached. A change of the local values (or of the parent) marks the world
// values of the transform and of everything below it out of date, stopping at a transform that
// is out of date already (everything below one is, too). A read brings an out-of-date transform
// up to date from its parent first (which brings its own parent up to date, and so on up); a read
// of an up-to-date one costs a flag test. Moving a parent therefore costs a walk over the
// children that are up to date and nothing more until someone reads one. The cached values are
// computed by the same expressions as before caching, so they are the same floats. The world
// rotation and scale wait for their first read (the matrix and position are what most readers want).

#include <bit>
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace murkwell {

class Transform final : public ComponentOf<Transform> {
 public:
  static constexpr const char* kTypeName = "Transform";

  // Local values (relative to the parent).
  Vector3 localPosition() const { return localPosition_; }
  // Setting the values a transform already has (bit for bit) changes nothing and marks nothing.
  void SetLocalPosition(Vector3 p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    LocalChanged();
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    LocalChanged();
  }
  // Euler angles in degrees, each read back in [0, 360); x and y are kept as well as z.
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(Vector3 e) {
    if (SameBits(e, localEuler_)) return;
    localEuler_ = e;
    rotationDirty_ = true;
    LocalChanged();
  }
  // The angles exactly as last set, not wrapped (a spin tweened to 720 reads 720).
  Vector3 localEulerAnglesRaw() const { return localEuler_; }
  Quaternion localRotation() const {
    UpdateLocal();
    return localRotation_;
  }
  void SetLocalRotation(Quaternion q) { SetLocalEulerAngles(q.EulerAngles()); }

  // World values.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 lossyScale() const;

  Matrix4x4 localToWorldMatrix() const {
    UpdateWorld();
    return world_;
  }
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 right() const { return rotation() * Vector3{1, 0, 0}; }
  Vector3 up() const { return rotation() * Vector3{0, 1, 0}; }

  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  void Rotate(Vector3 eulerDelta) { SetLocalEulerAngles(localEuler_ + eulerDelta); }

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
  static bool SameBits(Vector3 a, Vector3 b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
  }
  void UpdateLocal() const;
  void UpdateWorld() const;
  // The world rotation and scale are made on their first read after an update (few read them).
  void UpdateWorldTurn() const;
  void LocalChanged() {
    localDirty_ = true;
    if (worldValid_) Invalidate();
  }
  // Marks this transform and the up-to-date ones below it out of date (a move, a new parent).
  void Invalidate() const;

  Vector3 localPosition_{};
  Vector3 localEuler_{};
  Vector3 localScale_{1, 1, 1};

  // The cache (see the top of this file).
  mutable bool localDirty_ = true;     // the local values changed since local_ was made
  mutable bool rotationDirty_ = true;  // the angles changed since localRotation_ was made
  mutable bool worldValid_ = false;    // world_ and worldPosition_ match the local values and the parent's
  mutable bool turnValid_ = false;     // worldRotation_ and worldScale_ do too (only while worldValid_)
  mutable Quaternion localRotation_;   // Euler(localEuler_)
  mutable Matrix4x4 local_;            // TRS of the local values
  mutable Matrix4x4 world_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldPosition_, worldScale_;
  mutable bool inverseValid_ = false;  // worldInverse_ is the inverse of this world_
  mutable Matrix4x4 worldInverse_;
};

}  // namespace murkwell
