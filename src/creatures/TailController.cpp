#include "creatures/TailController.h"

#include "creatures/BossController.h"
#include "creatures/Fish.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"

namespace murkwell {
namespace {

constexpr float kMarkStartShare = 0.2f;  // the alarm mark pops from this share of its size
constexpr float kStopAfterMark = 0.5f;   // the owner holds still this long after the shrink

void SetOwnerBody(murkwell::Fish& owner, bool enabled) {
  if (owner._deadCollider) owner._deadCollider->SetEnabled(enabled);
}

}  // namespace

MURKWELL_REGISTER_COMPONENT(TailController);

void TailController::DeclareFields(FieldVisitor& f) {
  f.Field("TotalBiteRemain", TotalBiteRemain, Limits::AtLeast(1));
  f.Field("ShouldReduceDuration", ShouldReduceDuration);
  f.Field("ShouldAutoReactive", ShouldAutoReactive);
  f.Field("EmotionMark", EmotionMark);
}

void TailController::Start() {
  if (murkwell::Fish* owner = GetComponentInParent<murkwell::Fish>()) Fish = *owner;
  if (Fish) SetOwnerBody(*Fish, false);
  if (EmotionMark) {
    _markScale = EmotionMark->transform().localScale();
    EmotionMark->SetActive(false);
  }
  CurrentBiteRemain = TotalBiteRemain;
}

void TailController::OnDisable() { Tweens::Kill(this); }

void TailController::OnDestroy() { Tweens::Kill(this); }

void TailController::GotBite() {
  // 1. One bite off, and the tail with it.
  CurrentBiteRemain -= 1;
  gameObject().SetActive(false);

  if (CurrentBiteRemain <= 0) {
    LastBite();
    return;
  }

  // 2. The owner turns a moment later (sooner with every bite), and the tail grows back.
  const int taken = TotalBiteRemain - CurrentBiteRemain;
  const float delay = Random::Range(kTurnDelayMin, kTurnDelayMax) - kTurnDelayPerBite * static_cast<float>(taken);
  Ref<murkwell::Fish> owner = Fish;
  Tweens::CreateSequence()
      .AppendInterval(delay)
      .AppendCallback([this, owner] {
        if (!owner) return;
        owner->TurnBackNow();
        if (ShouldReduceDuration) owner->ReduceTurnDuration();
      })
      .AppendInterval(kGrowBackSeconds)
      .AppendCallback([this] {
        if (ShouldAutoReactive) gameObject().SetActive(true);
      })
      .SetTarget(this);
}

void TailController::LastBite() {
  // 3. The owner holds still under the alarm mark, then shrinks.
  Ref<murkwell::Fish> owner = Fish;
  if (owner) owner->SetIsStopMoving(true);
  Ref<GameObject> mark = EmotionMark;
  Sequence show = Tweens::CreateSequence();
  if (mark) {
    mark->SetActive(true);
    mark->transform().SetLocalScale(_markScale * kMarkStartShare);
    show.Append(Tweens::Scale(mark->transform(), _markScale, kMarkSeconds));
  } else {
    show.AppendInterval(kMarkSeconds);
  }
  show.AppendCallback([mark, owner] {
        if (mark) mark->SetActive(false);
        if (!owner) return;
        SetOwnerBody(*owner, true);
        owner->TranformToSmall();
        // A boss that was not standing took nothing from the bite: it hunts the biter instead.
        if (auto* boss = dynamic_cast<BossController*>(owner.get());
            boss && boss->Type != BossController::UpdateMoveType::Stand && boss->TotalLifeRemain > 0)
          boss->TurnBackNow();
      })
      .AppendInterval(kStopAfterMark)
      .AppendCallback([owner] {
        if (owner) owner->SetIsStopMoving(false);
      })
      .SetTarget(this);
}

}  // namespace murkwell
