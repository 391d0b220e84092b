#pragma once
// Drag to move: its object glides toward a point that a drag across the screen leads around the
// stage, and `target` marks that point.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace murkwell {

class Transform;

class CustomFollow : public ComponentOf<CustomFollow> {
 public:
  static constexpr const char* kTypeName = "CustomFollow";

  Ref<Transform> target;          // scene data: put at the desired point every frame
  bool _isTouchedBegan = false;
  float _lastJoystickX = 0;
  Vector3 LastTouchPos;
  Vector3 DesiredPlayerPosition;  // where the drag leads

  void Start() override;
  void Update() override;
  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
