/*
 * Flies a pelican back and forth above the water with tweens, while the Fish on the same object
 * has its own movement stopped. Start refuses to fly without a water surface; otherwise it
 * launches Fly, which rests, starts a horizontal tween and sometimes lays a dive sequence over it.
 * The dive's callbacks move the pouch, switch the animation and keep _diving up to date. The
 * tweens carry this component as their target, so OnDisable can stop them together.
 */
#include "creatures/PelicanController.h"

#include <cmath>

#include "creatures/Fish.h"
#include "creatures/FishAnimator.h"
#include "creatures/FishEatArea.h"
#include "creatures/StageState.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"

namespace murkwell {
namespace {
// Shares of a pass.
constexpr float kDiveFromLow = 0.2f, kDiveFromHigh = 0.5f;  // when the dive starts
constexpr float kDiveDrop = 0.05f;                          // the drop and the climb
constexpr float kDiveStay = 0.25f;                          // under water
constexpr int kDiveDrawAbove = 50;                          // of draws 0..99, these dive
}  // namespace

MURKWELL_REGISTER_COMPONENT(PelicanController);

void PelicanController::DeclareFields(FieldVisitor& f) {
  f.Field("EatArea", EatArea);
  f.Field("SuckEatPos", SuckEatPos);
  f.Field("LimitVertical", LimitVertical);
  f.Field("TimeSpawnPelican", TimeSpawnPelican, Limits::AtLeast(0));
  f.Field("DurationMove", DurationMove, Limits::Above(0));
  f.Field("_splashPrefap", _splashPrefap);
}

void PelicanController::SetEatSuckPos() {
  if (EatArea) SuckEatPos = EatArea->transform().localPosition();
}
void PelicanController::ManualSetMin() { LimitVertical.x = transform().position().y; }
void PelicanController::ManualSetMax() { LimitVertical.y = transform().position().y; }

void PelicanController::MovePouch(Vector3 to) {
  if (EatArea) EatArea->transform().SetLocalPosition(to);
}

void PelicanController::Splash() {
  const StageState* stage = StageState::Current();
  if (!_splashPrefap || !stage) return;
  GameObject& splash = Instantiate(*_splashPrefap, transform().parent());
  const Vector3 at = transform().position();
  // The y of the swimming limits is the water surface, so the splash shows there while the pelican
  // is still above it.
  splash.transform().SetPosition({at.x, stage->GetLimitVerticalForFish().y, at.z});
  // The copy hangs under the pelican's parent, so it takes the template's world scale instead of
  // its local one.
  splash.transform().SetLocalScale(_splashPrefap->transform().lossyScale());
  splash.SetActive(true);
}

void PelicanController::Start() {
  const StageState* stage = StageState::Current();
  if (!stage || !stage->HasWaterSurface()) {
    Log::Error("PelicanController on '" + name() +
               "': the stage has no water surface (GameManager.Waterlimit) to fly above; it stays put");
    return;
  }
  if (_splashPrefap) _splashPrefap->SetActive(false);
  if (!EatArea) Log::Warning("PelicanController on '" + name() + "' has no pouch (EatArea); its dives catch nothing");
  StartRoutine(Fly());
}

Routine PelicanController::Fly() {
  // 1. What it flies with, and where it rests.
  _fishAnimator = GetComponent<FishAnimator>();
  // Must be read before the first dive moves the pouch, because each dive puts it back here.
  if (EatArea) StartEatPos = EatArea->transform().localPosition();
  FishController = GetComponent<Fish>();
  // The tweens below set the position; the fish's own swimming would pull against them.
  if (FishController) FishController->SetIsStopMoving(true);
  _startPosition = transform().position();

  // 2. Passes for the life of the scene.
  for (;;) {
    co_await Wait(Random::Range(TimeSpawnPelican.x, TimeSpawnPelican.y));

    // Across to the mirror of its resting place, facing the way it flies.
    const StageState* stage = StageState::Current();
    const float middle = stage ? stage->MiddlePoint : 0;
    const float side = transform().position().x > middle ? -1.0f : 1.0f;
    Vector3 scale = transform().localScale();
    // The absolute value drops the sign left by the previous pass: a scale of -1.5 becomes 1.5
    // when flying right.
    scale.x = side * std::fabs(scale.x);
    transform().SetLocalScale(scale);
    // Resting at x = 8 with the middle at 0, the first pass goes to -8 and the next one back to 8.
    Tweens::MoveX(transform(), side * std::fabs(_startPosition.x), DurationMove).SetTarget(this);

    // On some passes, a dive.
    if (Random::Range(0, 100) > kDiveDrawAbove) {
      const float d = DurationMove;
      // Runs beside the horizontal tween, which goes on moving x while this changes y. For a 6 s
      // pass the dive starts after 1.2 to 3 s, drops in 0.3 s, stays 1.5 s and climbs in 0.3 s.
      Tweens::CreateSequence()
          .AppendInterval(Random::Range(kDiveFromLow * d, kDiveFromHigh * d))
          .AppendCallback([this] {
            _diving = true;
            if (_fishAnimator) _fishAnimator->RunAniamtionAttack();
            MovePouch(SuckEatPos);
            Splash();
          })
          .Append(Tweens::MoveY(transform(), LimitVertical.x, kDiveDrop * d))
          .AppendInterval(kDiveStay * d)
          .AppendCallback([this] {
            if (_fishAnimator) _fishAnimator->RunAnimationMove();
          })
          .Append(Tweens::MoveY(transform(), _startPosition.y, kDiveDrop * d))
          .AppendCallback([this] {
            MovePouch(StartEatPos);
            _diving = false;
          })
          .SetTarget(this);
    }
    // Waits out the whole pass, dive or not, so that the next side is chosen from the place of
    // arrival.
    co_await Wait(DurationMove);
  }
}

// The dive's callbacks hold a bare this pointer, so they must not outlive the component.
void PelicanController::OnDisable() { Tweens::Kill(this); }

}  // namespace murkwell
