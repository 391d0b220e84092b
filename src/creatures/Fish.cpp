/*
 * Swims a fish about inside a box of limits and plays out its reactions and deaths. Setup fixes
 * the limits, a first heading and the wander timer; Update then moves the fish by _directionMove,
 * turning it at the sides and bouncing it at the top and bottom. Reactions work by rewriting
 * _directionMove or by raising flags that Update tests before anything else. Facing is the sign of
 * the x scale. Tweens whose callbacks use the fish are tagged with it, so a stun can pause them
 * and disabling the fish kills them.
 */
#include "creatures/Fish.h"

#include <algorithm>
#include <cmath>

#include "core/AudiosName.h"
#include "creatures/FishAnimator.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "creatures/StageState.h"
#include "services/SoundManager.h"

namespace murkwell {
namespace {

constexpr float kMoveSmoothing = 0.15f;     // share of the step's velocity the fish really covers
constexpr float kInkBackOff = 3.0f;         // units the fish backs off while squirting ink
constexpr float kInkBackOffSeconds = 0.5f;
constexpr float kStunSeconds = 4.0f;
constexpr float kShrinkSeconds = 0.39f;
constexpr float kOutsideDistance = 15.0f;   // how far a fish swims out at stage clear
constexpr float kOutsideSeconds = 2.0f;
constexpr float kOutsideSpeedFactor = 2.0f;
constexpr float kTurnSoonerFactor = 0.9f;

// Zero counts as negative, so the result is never 0 and a scale multiplied by it can't collapse.
float SignOf(float value) { return value > 0 ? 1.0f : -1.0f; }

}  // namespace

MURKWELL_REGISTER_COMPONENT(Fish);

// --- lifecycle ---------------------------------------------------------------------------------

void Fish::Awake() {
  _renderer = GetComponent<SpriteRenderer>();
  _fishAnimator = GetComponent<FishAnimator>();
  _deadCollider = GetComponent<EdgeCollider2D>();
  _isDead = false;
  _isOnDefenseState = false;
  _isStun = false;
  _isStopMoving = false;
}

void Fish::Start() {
  // With the flag off, the fish keeps its field values until a caller runs one of the setup
  // methods.
  if (_shouldAutoSetUpForFish) SetupForFish();
}

void Fish::Update() {
  // Returning here also freezes _timeCount, so the wander timer resumes where it stopped.
  if (_isDead || ShouldFollow || _isStun || _isStopMoving) return;
  const float dt = Time::deltaTime();

  // Wander decision; held back while puffed up, taken on the first frame after.
  _timeCount -= dt;
  if (_timeCount <= 0 && !_isOnDefenseState) ChooseNewDirection();

  // Where the velocity would take the fish this frame.
  const Vector3 position = transform().position();
  // This is the full step, of which the last line covers 0.15: from x 10 at speed 5 with dt 0.02,
  // next is 10.1 and the fish lands on 10.015.
  const Vector3 next{position.x + _directionMove.x * dt, position.y + _directionMove.y * dt, position.z};

  // Horizontal limits turn the fish back towards the middle, but only when it swims towards them.
  if (next.x < _limitHorizontal.x && _directionMove.x < 0) {
    // The test on the heading matters: a fish still outside but already swimming back is left
    // alone, instead of drawing a new speed each frame.
    _directionMove.x = GetDirectionX();
    ToLimitHorizontal(transform());
    UpdateRenderer();
  }
  if (next.x > _limitHorizontal.y && _directionMove.x > 0) {
    _directionMove.x = GetDirectionX();
    ToLimitHorizontal(transform());
    UpdateRenderer();
  }

  // Vertical limits bounce the vertical speed, capped at the largest vertical speed.
  if (next.y < _limitVertical.x && _directionMove.y < 0)
    _directionMove.y = std::min(_limitSpeedMove.y, -_directionMove.y);
  // The cap slows a fleeing fish: with a largest vertical speed of 1, one rising at 3 comes back
  // down at 1.
  if (next.y > _limitVertical.y && _directionMove.y > 0)
    _directionMove.y = -std::min(_limitSpeedMove.y, _directionMove.y);

  // Move a share of the way to the position computed before the turns: the limits never clamp,
  // a turned velocity shows from the next frame.
  transform().SetPosition(position + (next - position) * kMoveSmoothing);
}

// Callbacks tagged with the fish hold a bare this, so they must not run once it is gone.
void Fish::OnDisable() { Tweens::Kill(this); }

void Fish::OnDestroy() { Tweens::Kill(this); }

// BossController's override calls this first, which puts these fields ahead of its own.
void Fish::DeclareFields(FieldVisitor& f) {
  f.Field("_fishSize", _fishSize);
  f.Field("_limitSpeedMove", _limitSpeedMove);
  f.Field("_rangeTimeChangeDirection", _rangeTimeChangeDirection);
  f.Field("_RunSpeedFactor", _RunSpeedFactor);
  f.Field("ManualLimit", ManualLimit);
  f.Field("_limitHorizontal", _limitHorizontal);
  f.Field("_limitVertical", _limitVertical);
  f.Field("LimitOffset", LimitOffset);
  f.Field("_forTitle", _forTitle);
  f.Field("_shouldAutoSetUpForFish", _shouldAutoSetUpForFish);
  f.Field("_defaultFactor", _defaultFactor);
  f.Field("ShouldFollow", ShouldFollow);
  f.Field("_isPosition", _isPosition);
  f.Field("InkObj", InkObj);
  f.Field("SmallScale", SmallScale);
}

// --- setup -------------------------------------------------------------------------------------

void Fish::ComputeLimits() {
  // A title fish swims about its spawner on a screen with no stage: its authored limits stand.
  if (_forTitle) return;
  StageState* manager = StageState::Current();
  if (!manager) {
    Log::Warning("Fish " + gameObject().name() + ": no GameManager in the stage, limits kept");
    return;
  }
  Vector3 size;
  if (_renderer) size = _renderer->bounds().size();
  const Vector2 stageHorizontal = manager->LimitHorizontal;
  const Vector2 stageVertical = manager->GetLimitVerticalForFish();
  // Half the width pulls each side in and the offset pushes it out again: a stage of -20 to 20, a
  // width of 4 and an offset of 1 give -19 to 19.
  _limitHorizontal = {stageHorizontal.x + size.x * 0.5f - LimitOffset.x,
                      stageHorizontal.y - size.x * 0.5f + LimitOffset.x};
  _limitVertical = {stageVertical.x + size.y * 0.5f - LimitOffset.y,
                    stageVertical.y - size.y * 0.5f + LimitOffset.y};
}

// Sets the facing without the turn animation; the absolute value keeps the width whatever way the
// fish faced before.
void Fish::FaceImmediately(float horizontalVelocity) {
  Vector3 scale = transform().localScale();
  scale.x = SignOf(horizontalVelocity) * std::fabs(scale.x);
  transform().SetLocalScale(scale);
}

void Fish::SetupForFish() {
  if (!ManualLimit) ComputeLimits();
  _directionMove.y = Random::Range(-_limitSpeedMove.y, _limitSpeedMove.y);
  // The side is chosen from the current position, so the fish must be placed before setup runs.
  _directionMove.x = GetDirectionX();
  // RunAway scales this copy, so it has to hold a plain swimming speed from the start.
  _desiredDirectionMove = _directionMove;
  _timeCount = Random::Range(_rangeTimeChangeDirection.x, _rangeTimeChangeDirection.y);
  FaceImmediately(_directionMove.x);
}

void Fish::SetupForTitleFish(Vector2 offset, Vector2 limitHorizontal, Vector2 limitVertical) {
  // The offset's x goes to both minima and its y to both maxima.
  _limitHorizontal = {limitHorizontal.x + offset.x, limitHorizontal.y + offset.y};
  // An offset of (1, -1) narrows limits of -3 to 3 to -2 to 2.
  _limitVertical = {limitVertical.x + offset.x, limitVertical.y + offset.y};
  _directionMove.y = Random::Range(-_limitSpeedMove.y, _limitSpeedMove.y);
  _directionMove.x = GetDirectionX();
  _desiredDirectionMove = _directionMove;
  _timeCount = Random::Range(_rangeTimeChangeDirection.x, _rangeTimeChangeDirection.y);
  UpdateRenderer();
}

void Fish::SetDirectionMove(Vector2 value) {
  // _desiredDirectionMove is left as it was, so a later RunAway still scales the last wander
  // heading.
  _directionMove = value;
  UpdateRenderer();
}

void Fish::SetDirectionMoveImmediately(Vector2 value) {
  if (!ManualLimit) ComputeLimits();
  _directionMove = value;
  FaceImmediately(value.x);
}

float Fish::GetDirectionX() {
  // With a limit of 4 and a factor of 0.5 the speed falls between 2 and 4. Without a stage, a fish
  // that isn't a title fish goes right, as does one exactly on the middle line.
  const float speed = Random::Range(_limitSpeedMove.x * _defaultFactor, _limitSpeedMove.x);
  float sign = 1;
  if (_forTitle) {
    // Title fish swim back towards their spawner, their parent.
    sign = transform().localPosition().x > 0 ? -1.0f : 1.0f;
  } else if (StageState* manager = StageState::Current()) {
    sign = transform().position().x > manager->MiddlePoint ? -1.0f : 1.0f;
  }
  return speed * sign;
}

void Fish::ChooseNewDirection() {
  // The timer is redrawn even when both draws below leave the heading alone, so a fish may keep
  // its course for several intervals.
  _timeCount = Random::Range(_rangeTimeChangeDirection.x, _rangeTimeChangeDirection.y);
  if (Random::Range(0.0f, 100.0f) > 50) {
    // A free choice of side: the middle line doesn't matter here.
    const float speed = Random::Range(_limitSpeedMove.x * _defaultFactor, _limitSpeedMove.x);
    const float sign = Random::Range(0.0f, 100.0f) < 50 ? 1.0f : -1.0f;
    _directionMove.x = speed * sign;
  }
  if (Random::Range(0.0f, 100.0f) > 50)
    _directionMove.y = Random::Range(-_limitSpeedMove.y, _limitSpeedMove.y);
  _desiredDirectionMove = _directionMove;
  UpdateRenderer();
}

// --- looks -------------------------------------------------------------------------------------

bool Fish::IsVisible() const { return _renderer && _renderer->isVisible(); }

// This is the sprite's own flip flag; the turns in this class change the sign of scale.x instead
// and don't show here.
bool Fish::GetFlipX() const { return _renderer && _renderer->flipX(); }

void Fish::SetSortingOder(std::int32_t value) {
  if (_renderer) _renderer->SetSortingOrder(value);
}

void Fish::UpdateRenderer() {
  if (!_renderer) return;
  // A velocity of exactly 0 faces left.
  const float side = SignOf(_directionMove.x);
  Vector3 scale = transform().localScale();
  // The product is negative only when heading and facing disagree, so calling this again on the
  // same heading doesn't replay the turn.
  if (side * scale.x < 0) {
    if (_fishAnimator) _fishAnimator->RunAnimatonTurn();
    scale.x = side * std::fabs(scale.x);
    transform().SetLocalScale(scale);
  }
}

void Fish::FlipTheFish(float value) {
  Vector3 scale = transform().localScale();
  // The value multiplies the width, so it must be 1 or -1; callers here pass the result of SignOf.
  scale.x = value * std::fabs(scale.x);
  transform().SetLocalScale(scale);
  _flipCourotine.Reset();
}

void Fish::Eat() {
  if (_fishAnimator) _fishAnimator->RunAnimationEat();
}

// --- reactions ---------------------------------------------------------------------------------

void Fish::RunAway(Vector3 position) {
  // Speeds come from the desired heading, not the current one, so repeated scares don't add up.
  // With a factor of 2 and a desired (3, 1), a threat to the upper right gives (-6, 2).
  const Vector3 own = transform().position();
  // Away from the threat horizontally; vertically towards the threat's side.
  _directionMove.x = _RunSpeedFactor * std::fabs(_desiredDirectionMove.x) * (position.x > own.x ? -1.0f : 1.0f);
  _directionMove.y = _RunSpeedFactor * std::fabs(_desiredDirectionMove.y) * (position.y > own.y ? 1.0f : -1.0f);
  const float side = SignOf(_directionMove.x);
  const bool facingRight = transform().localScale().x > 0;
  if ((side > 0) != facingRight) {
    if (_fishAnimator) _fishAnimator->RunAnimatonTurn();
    FlipTheFish(side);
  }
}

// _isStopMoving isn't tested, so a fish backing off behind its ink still counts as able to react.
bool Fish::CanReaction() const { return !_isDead && !_isOnDefenseState && !_isStun; }

void Fish::Defense() {
  if (_isDead) return;
  _isOnDefenseState = true;
  if (_fishAnimator) _fishAnimator->RunAnimationDefense();
  // NormalState doubles this back, so the two calls must pair up: 4 becomes 2, then 4 again. A
  // second Defense in between would leave it at 2 after one NormalState.
  _directionMove = _directionMove * 0.5f;
  if (_deadCollider) _deadCollider->SetEnabled(false);
}

void Fish::NormalState() {
  _isOnDefenseState = false;
  if (_fishAnimator) _fishAnimator->RunAnimationMove();
  _directionMove = _directionMove * 2.0f;
  if (_deadCollider) _deadCollider->SetEnabled(true);
}

void Fish::DiscardDefense() {
  // Only starts the animation; the flag, the speed and the collider stay as they are until
  // NormalState is called.
  if (_fishAnimator) _fishAnimator->RunAnimationFromDefenseToNormal();
}

bool Fish::Attack(Vector3 /*fromPos*/) {
  // A visible cloud means a squirt is still under way; refusing here leaves its timer, sound and
  // tween untouched.
  if (InkObj && InkObj->activeSelf()) return false;

  SoundManager::Instance()->PlaySound(AudiosName::SE_INKSQUIRT, false);
  _timeCount = Random::Range(_rangeTimeChangeDirection.x, _rangeTimeChangeDirection.y);
  if (_fishAnimator) _fishAnimator->RunAniamtionAttack();
  // Update would otherwise write the position while the tween below drives x.
  _isStopMoving = true;
  if (InkObj) InkObj->SetActive(true);

  // Back off against the heading while the cloud shows, then swim the other way.
  const float x = transform().position().x;
  // A fish at x 5 heading right backs off to 2, then keeps going left once the heading is
  // reversed.
  const float backTo = _directionMove.x > 0 ? x - kInkBackOff : x + kInkBackOff;
  Tweens::CreateSequence()
      .Append(Tweens::MoveX(transform(), backTo, kInkBackOffSeconds).SetEase(Ease::InSine))
      .AppendCallback([this] {
        if (InkObj) InkObj->SetActive(false);
        _directionMove.x = -_directionMove.x;
        UpdateRenderer();
        // Cleared last, so Update resumes with the new heading and facing in place.
        _isStopMoving = false;
      })
      .SetTarget(this);
  return true;
}

void Fish::GetStun() {
  // Holds tweens tagged with the fish, such as the ink back-off, which then picks up where it
  // stopped when WakeFromStun plays them.
  Tweens::Pause(this);
  _isStun = true;
  // Not kept in a handle: a second stun runs its own wake-up, and the first to end wakes the fish.
  StartRoutine(WakeFromStun());
}

Routine Fish::WakeFromStun() {
  co_await Wait(kStunSeconds);
  Tweens::Play(this);
  _isStun = false;
}

void Fish::ReduceTurnDuration() {
  // Both ends shrink and calls add up: 2 to 4 seconds becomes 1.8 to 3.6, then 1.62 to 3.24.
  _rangeTimeChangeDirection = _rangeTimeChangeDirection * kTurnSoonerFactor;
}

void Fish::TurnBackNow() {
  _directionMove.x = -_directionMove.x;
  _directionMove.y = Random::Range(-_limitSpeedMove.y, _limitSpeedMove.y);
  if (_fishAnimator) _fishAnimator->RunAnimatonTurn();
  if (_flipCourotine) StopRoutine(_flipCourotine);
  // The heading is already reversed here, so the facing follows the new direction; unlike
  // UpdateRenderer, the turn animation above plays without a check.
  FlipTheFish(SignOf(_directionMove.x));
}

void Fish::TranformToSmall() {
  SoundManager::Instance()->PlaySound(AudiosName::SE_FISHSHRINK, false);
  _fishSize = FishSize::Small;
  // Takes the longest interval, so the fish holds its heading for a while after shrinking.
  _timeCount = _rangeTimeChangeDirection.y;
  // Scaling the current value keeps the sign of x, and with it the facing.
  Tweens::Scale(transform(), transform().localScale() * SmallScale, kShrinkSeconds).SetTarget(this);
}

void Fish::GoOutSide() {
  // The middle comes from the fish's own limits, not the stage: limits of -8 to 4 give -2, so a
  // fish at 3 leaves to the right, towards 18.
  const float middle = _limitHorizontal.x + (_limitHorizontal.y - _limitHorizontal.x) * 0.5f;
  const float x = transform().position().x;
  float target;
  if (x < middle) {
    _directionMove.x = -kOutsideSpeedFactor * std::fabs(_directionMove.x);
    target = x - kOutsideDistance;
  } else {
    _directionMove.x = kOutsideSpeedFactor * std::fabs(_directionMove.x);
    target = x + kOutsideDistance;
  }
  UpdateRenderer();
  // Stops Update, so the tween alone moves the fish and the doubled speed only decides its facing.
  // FishDead isn't called: the fish left, it wasn't eaten.
  _isDead = true;
  Tweens::MoveX(transform(), target, kOutsideSeconds).SetTarget(this).OnComplete([this] {
    gameObject().SetActive(false);
  });
}

// --- deaths ------------------------------------------------------------------------------------

void Fish::Die(Vector3 position, float duration, bool byPlayer) {
  // _isDying is tested rather than _isDead, which GoOutSide also sets. A second call must stop
  // here, or FishDead would report the same fish twice.
  if (_isDying) {
    Log::Info("Fish " + gameObject().name() + " is already dying");
    return;
  }
  _isDying = true;
  _isDead = true;

  // Shrink into the eater; these two belong to the transform, the wait-and-remove to the fish.
  Tweens::Scale(transform(), 0.0f, duration);
  Tweens::Move(transform(), position, duration);
  Tweens::CreateSequence()
      .AppendInterval(duration)
      .AppendCallback([this] { Destroy(gameObject()); })
      .SetTarget(this);

  // Reported as the shrinking starts, not when it ends, so receivers get a fish that still exists
  // with _isDead set.
  FishDead(this, byPlayer);
}

void Fish::DeadInto(Vector3 position, float duration) { Die(position, duration, true); }

void Fish::DeadByAnotherFish(Vector3 position, float duration) { Die(position, duration, false); }

void Fish::DeadImmediately() {
  if (_isDying) {
    Log::Info("Fish " + gameObject().name() + " is already dying");
    return;
  }
  _isDying = true;
  _isDead = true;
  // Comes before Destroy, so receivers are handed the fish before its removal is requested; this
  // path reports the death as the player's.
  FishDead(this, true);
  Destroy(gameObject());
}

// --- authoring aids ----------------------------------------------------------------------------

void Fish::ManualSetMin() {
  // ManualLimit should be on for limits set this way, since SetupForFish otherwise recomputes them
  // from the stage.
  const Vector3 p = transform().position();
  _limitHorizontal.x = p.x;
  _limitVertical.x = p.y;
}

void Fish::ManualSetMax() {
  // Called with the fish at (6, 3), after ManualSetMin at (-5, -2), this gives limits of -5 to 6
  // across and -2 to 3 up.
  const Vector3 p = transform().position();
  _limitHorizontal.y = p.x;
  _limitVertical.y = p.y;
}

}  // namespace murkwell
