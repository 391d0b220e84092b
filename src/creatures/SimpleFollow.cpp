/*
 * Moves its object along with a target each frame, at the distance between them measured in Awake.
 */
#include "creatures/SimpleFollow.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(SimpleFollow);

void SimpleFollow::DeclareFields(FieldVisitor& f) { f.Field("_targetFollow", _targetFollow); }

void SimpleFollow::Awake() {
  // With the target at x = 5 and this object at 3 the offset is 2, so a target at 9 puts it at 7.
  if (_targetFollow) _offset = _targetFollow->position() - transform().position();
}

void SimpleFollow::Update() {
  if (!_targetFollow) {
    if (!_warnedNoTarget) {
      _warnedNoTarget = true;
      Log::Warning("SimpleFollow on '" + name() + "' has no target (_targetFollow) and stays where it is");
    }
    return;
  }
  transform().SetPosition(_targetFollow->position() - _offset);
}

}  // namespace murkwell
