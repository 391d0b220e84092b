// The player's dash and its leap out of the water.

#include <cmath>

#include "core/AudiosName.h"
#include "play/PlayerController.h"
#include "play/PlayerTables.h"
#include "play/UIJoyStick.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "services/SoundManager.h"

namespace murkwell {
namespace {

// The dash and the leap.
constexpr float kDashDuration = 0.39f;
constexpr float kDashRecover = 0.5f;
constexpr float kLeapDuration = 0.75f;
constexpr float kLeapRiseDuration = 0.225f;
constexpr float kLeapFallDuration = 0.525f;
constexpr float kLeapLineShare = 0.3f;      // a dash ending this share of the height above the surface leaps


SoundManager* Sound() { return SoundManager::Instance(); }
void PlaySound(const char* name) {
  if (auto* s = Sound()) s->PlaySound(name, false);
}

}  // namespace

void PlayerController::MakePlayerDash() {
  if (IsDashing || _isDead) return;
  _dashRoutine = StartRoutine(FishDash());
}

Routine PlayerController::FishDash() {
  Transform& t = transform();
  if (JoyStick) JoyStick->SetActiveBtnDash(false);
  IsDashing = true;
  PlaySound(AudiosName::SE_PLAYERDASH);

  // Direction: the keys' stick, the lead point or the knob; with no input, the way the fish faces.
  Vector3 d = _keyStick.active()                          ? _keyStick.value()
              : ControlType == murkwell::ControlType::Swipe ? DesiredPlayerPosition - t.position()
              : JoyStick                                   ? JoyStick->MoveInput()
                                                           : Vector3{};
  if (d == Vector3{}) d = {-t.localScale().x, 0, 0};
  d = d.Normalized();

  const float distance = playertables::DashDistance(_playerSize);

  // The end point is worked out in the world (the limits are world values) and moved to in the
  // parent's space, which is the fish's start point.
  Transform* parent = t.parent();
  auto toLocal = [parent](Vector3 world) { return parent ? parent->InverseTransformPoint(world) : world; };
  const Vector2 innerX = InnerLimitsX();
  const Vector2 innerY = InnerLimitsY();
  const Vector3 from = t.position();
  Vector3 n = from + d * (distance * _factorSpeed);
  n.x = Clamp(n.x, innerX.x, innerX.y);
  n.y = std::fmax(n.y, innerY.x);

  if (!ShouldDashOverWater || n.y <= LimitVertical.y + SizeOffset.y * kLeapLineShare) {
    // A plain dash; without the leap it also stays under the surface.
    if (!ShouldDashOverWater) n.y = std::fmin(n.y, innerY.y);
    Tweens::LocalMove(t, toLocal(n), kDashDuration).SetEase(Ease::OutSine).SetTarget(this);
    co_await Wait(kDashDuration);
  } else {
    // A leap out of the water, back in at the surface line.
    n.x = Clamp(n.x, innerX.x, innerX.y);
    float angle = std::atan2(n.y - from.y, n.x - from.x) * 57.29578f;
    if (t.localScale().x > 0) angle += 180.0f;
    const float surface = LimitVertical.y - SizeOffset.y * 0.5f;
    const float power = n.y - surface;
    n.y = surface;
    Tweens::LocalJump(t, toLocal(n), power, 1, kLeapDuration).SetEase(Ease::Linear).SetTarget(this);

    const Vector3 euler = t.localEulerAngles();
    const Vector3 splashAt = toLocal({n.x, surface + 1, n.z});
    Tweens::CreateSequence()
        .Append(Tweens::LocalRotate(t, {euler.x, euler.y, angle}, kLeapRiseDuration, RotateMode::FastBeyond360)
                    .SetEase(Ease::OutSine))
        .Append(Tweens::LocalRotate(t, {euler.x, euler.y, 360.0f - angle}, kLeapFallDuration,
                                    RotateMode::FastBeyond360)
                    .SetEase(Ease::InSine))
        .AppendCallback([this, splashAt] {
          PlaySound(AudiosName::SE_JUMPTOWATER);
          if (ParticleWaterBubbleAfterDash) {
            ParticleWaterBubbleAfterDash->transform().SetLocalPosition(splashAt);
            ParticleWaterBubbleAfterDash->SetActive(true);
          }
          if (!_shoulUpdate) {
            Vector3 e = transform().localEulerAnglesRaw();
            transform().SetLocalEulerAngles({e.x, e.y, 0});
          }
        })
        .SetTarget(this);
    co_await Wait(kLeapDuration);
  }

  // Steering takes over one unit ahead in the dash direction; the button lights up a little later.
  IsDashing = false;
  DesiredPlayerPosition = t.position() + d;
  co_await Wait(kDashRecover);
  if (ParticleWaterBubbleAfterDash) ParticleWaterBubbleAfterDash->SetActive(false);
  if (JoyStick) JoyStick->SetActiveBtnDash(true);
}

}  // namespace murkwell
