/*
 * Steers a fish towards a lure by easing its velocity a little each frame, moving the transform by
 * it and mirroring the x scale to match the direction. SetTarget starts or stops this through
 * _seeking, and Update ends it by itself once the lure is gone. A stunned or dead fish keeps its
 * velocity but is not moved here.
 */
#include "creatures/FishSeekBait.h"

#include <cmath>

#include "creatures/Fish.h"
#include "creatures/FishAnimator.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {
namespace {
constexpr float kCloseEnough = 0.00001f;  // nearer than this the fish heads nowhere
}  // namespace

MURKWELL_REGISTER_COMPONENT(FishSeekBait);

void FishSeekBait::DeclareFields(FieldVisitor& f) {
  f.Field("MaxVeloctiy", MaxVeloctiy, Limits::AtLeast(0));
  f.Field("StepVelocity", StepVelocity, Limits::AtLeast(0));
}

void FishSeekBait::SetTarget(Transform* target, ::murkwell::Fish* fish) {
  Target = target;
  Fish = fish;
  // Kept apart from Target so that Update can tell a lure that vanished from one that was never
  // given.
  _seeking = target != nullptr;
  if (!FishAnimator) FishAnimator = GetComponent<::murkwell::FishAnimator>();
}

void FishSeekBait::Update() {
  if (!_seeking) return;
  ::murkwell::Fish* fish = Fish.get();
  if (!Target) {
    // The lure went away under the fish: it swims on by itself.
    _seeking = false;
    if (fish && !fish->IsDead()) {
      fish->SetIsStopMoving(false);
      fish->UpdateRenderer();
    }
    return;
  }
  if (fish && fish->IsStun()) return;
  if (fish && fish->IsDead()) return;
  const float dt = Time::deltaTime();

  // 1.-2. Turn the velocity towards the lure.
  const Vector3 position = transform().position();
  const Vector3 to = Target->position() - position;
  Vector2 d{to.x, to.y};
  const float distance = d.Magnitude();
  d = distance < kCloseEnough ? Vector2{0, 0} : d * (1.0f / distance);
  // With a frame of 0.02 s and StepVelocity 2 the velocity closes 0.04 of its gap, so from rest it
  // gains 0.24 of the 6 units a second.
  Velocity += (d * MaxVeloctiy - Velocity) * (dt * StepVelocity);

  // 3. Swim.
  transform().SetPosition({position.x + Velocity.x * dt, position.y + Velocity.y * dt, position.z});

  // 4. Face the way it swims.
  const float side = Velocity.x > 0 ? 1.0f : -1.0f;
  if (side * transform().localScale().x < 0) {
    if (FishAnimator) FishAnimator->RunAnimatonTurn();
    Vector3 scale = transform().localScale();
    scale.x = side * std::fabs(scale.x);
    transform().SetLocalScale(scale);
  }
}

}  // namespace murkwell
