#pragma once
// An accessory that rides along with a target without turning with it (the player's "yummy"
// bubble, the poison bar): it keeps the offset it had from the target when it was made, sitting
// 0.2 higher per unit of the target's y scale above 1.
//
// The target must be set before the follower is created or enabled.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

class FollowTarget : public ComponentOf<FollowTarget> {
 public:
  static constexpr const char* kTypeName = "FollowTarget";

  Ref<Transform> _targetFollow;
  Vector3 _offset;
  Vector3 _startOffset;

  void SetTarget(Transform& target) { _targetFollow = target; }
  // Measures the offset again from where the follower stands now.
  void UpdateTarget() {
    if (!_targetFollow) return;
    _offset = _targetFollow->position() - transform().position();
    _startOffset = _offset;
  }

  void Awake() override { UpdateTarget(); }
  void OnEnable() override {
    if (!_targetFollow) return;
    _offset.y = _startOffset.y + (_targetFollow->localScale().y - 1) * -0.2f;
  }
  void Update() override {
    if (_targetFollow) transform().SetPosition(_targetFollow->position() - _offset);
  }
  void DeclareFields(FieldVisitor& f) override { f.Field("_targetFollow", _targetFollow); }
};

inline const bool kRegisteredFollowTarget = TypeRegistry::Register(
    FollowTarget::kTypeName, [] { return std::unique_ptr<Component>(new FollowTarget()); });

}  // namespace murkwell
