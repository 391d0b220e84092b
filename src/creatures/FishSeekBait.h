#pragma once
// Steering of a big fish towards a fishing lure: the velocity turns towards the lure at
// StepVelocity per second, up to MaxVeloctiy units a second, with no limits; the fish turns to
// face the way it swims. The lure spawner sets the fish's IsStopMoving while it seeks, so its own
// wander rests.
//
// SetTarget with no target stops the seeking (the spawner then lets the fish wander again). A
// lure that disappears while the fish seeks it lets the fish go the same way: IsStopMoving is
// cleared and the fish wanders on, rather than hanging where the lure was.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace murkwell {

class Fish;
class FishAnimator;
class Transform;

class FishSeekBait : public ComponentOf<FishSeekBait> {
 public:
  static constexpr const char* kTypeName = "FishSeekBait";

  Ref<Transform> Target;
  Ref<::murkwell::FishAnimator> FishAnimator;
  Ref<::murkwell::Fish> Fish;
  Vector2 Velocity{0, 0};
  float MaxVeloctiy = 6;
  float StepVelocity = 2;

  // Both given: seek `target`; both absent (nullptr): stop.
  void SetTarget(Transform* target, ::murkwell::Fish* fish);

  void Update() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  bool _seeking = false;  // a target was given and not taken back
};

}  // namespace murkwell
