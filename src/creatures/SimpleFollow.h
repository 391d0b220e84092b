#pragma once
// A rigid follower: keeps the offset it had from its target when it was made, turning with
// nothing. SetTarget changes the target and keeps the offset. Without a target it stays where it
// is and says so once in the log.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace murkwell {

class Transform;

class SimpleFollow : public ComponentOf<SimpleFollow> {
 public:
  static constexpr const char* kTypeName = "SimpleFollow";

  Ref<Transform> _targetFollow;  // object data
  Vector3 _offset;               // target position minus own position, measured when created

  // Replaces the target; the offset is not measured again.
  void SetTarget(Transform& target) { _targetFollow = target; }

  void Awake() override;
  void Update() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  bool _warnedNoTarget = false;
};

}  // namespace murkwell
