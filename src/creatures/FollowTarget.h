#pragma once
// An accessory that rides along with a target without turning with it (the player's "yummy"
// bubble, the poison bar): it keeps the offset it had from the target when it was made, sitting
// 0.2 higher per unit of the target's y scale above 1.
//
// The target should be set before the follower is created or enabled. A target given later
// through SetTarget, to a follower that never had one, measures the offset then. Without a
// target the follower stays where it is and says so once in the log.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace murkwell {

class Transform;

class FollowTarget : public ComponentOf<FollowTarget> {
 public:
  static constexpr const char* kTypeName = "FollowTarget";

  Ref<Transform> _targetFollow;  // object data, or SetTarget
  Vector3 _offset;               // target position minus own position
  Vector3 _startOffset;          // the offset as measured

  void SetTarget(Transform& target);
  // Measures the offset again from where the follower stands now.
  void UpdateTarget();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  bool _measured = false;
  bool _warnedNoTarget = false;
};

}  // namespace murkwell
