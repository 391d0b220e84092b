/*
 * Keeps an object at an offset from its target by rewriting its position each frame; Awake
 * measures the offset, or the first SetTarget does when Awake had no target, and OnEnable adjusts
 * its y for the target's scale.
 */
#include "creatures/FollowTarget.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {
namespace {
constexpr float kRisePerScale = -0.2f;  // offset y per unit of the target's y scale above 1
}  // namespace

MURKWELL_REGISTER_COMPONENT(FollowTarget);

void FollowTarget::DeclareFields(FieldVisitor& f) { f.Field("_targetFollow", _targetFollow); }

void FollowTarget::SetTarget(Transform& target) {
  _targetFollow = target;
  if (!_measured) UpdateTarget();
}

void FollowTarget::UpdateTarget() {
  if (!_targetFollow) return;
  _offset = _targetFollow->position() - transform().position();
  _startOffset = _offset;
  _measured = true;
}

void FollowTarget::Awake() { UpdateTarget(); }

void FollowTarget::OnEnable() {
  if (!_targetFollow) return;
  // Update subtracts the offset, so a smaller y lifts the follower: at a target y scale of 2 it
  // sits 0.2 higher. Starting from _startOffset keeps repeated enabling from adding up.
  _offset.y = _startOffset.y + (_targetFollow->localScale().y - 1) * kRisePerScale;
}

void FollowTarget::Update() {
  if (!_targetFollow) {
    if (!_warnedNoTarget) {
      _warnedNoTarget = true;
      Log::Warning("FollowTarget on '" + name() + "' has no target (_targetFollow) and stays where it is");
    }
    return;
  }
  transform().SetPosition(_targetFollow->position() - _offset);
}

}  // namespace murkwell
