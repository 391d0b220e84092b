#pragma once
// Every creature that swims, eats or is eaten: wandering inside the stage limits (they turn the
// fish back, they never clamp it), facing, the reactions other components ask for (flee, puff
// up, squirt ink, stun, shrink, leave at stage clear) and the three ways of dying.
//
// The fish faces right while its x scale is positive. Sizes compare as integers: a fish's mouth
// eats only what is strictly smaller (FishEatArea), the player eats its own size and below.
//
// BossController derives from Fish and replaces TurnBackNow and TranformToSmall.

#include <cstdint>

#include "core/SharedTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace murkwell {

class EdgeCollider2D;
class FishAnimator;
class GameObject;
class SpriteRenderer;
class Transform;

class Fish : public ComponentOf<Fish> {
 public:
  static constexpr const char* kTypeName = "Fish";
  using FishSize = murkwell::FishSize;

  // --- fields, in declaration order --------------------------------------------------------
  FishSize _fishSize = FishSize::Small;       // object data; through SizeOfFish
  Vector2 _limitSpeedMove;                    // object data: x largest horizontal, y largest vertical speed
  Vector2 _rangeTimeChangeDirection;          // object data: seconds between wander decisions (low, high)
  float _timeCount = 0;                       // seconds left until the next wander decision
  Vector2 _directionMove;                     // current velocity; through DirectionMove
  Vector2 _desiredDirectionMove;              // the velocity last chosen; the base of the flee speed
  float _RunSpeedFactor = 3;                  // flee speed as a multiple of the cruising speed
  bool ManualLimit = false;                   // object data: the limits below are authored
  Vector2 _limitHorizontal;                   // (leftmost, rightmost) x of the fish's centre
  Vector2 _limitVertical;                     // (lowest, highest) y of the fish's centre
  Vector2 LimitOffset{0, 0};                  // how far past the stage limits the fish may go
  Event<Fish*, bool> FishDead;                // (fish, byPlayer), raised once a fish starts dying
  QuietEvent<Transform&> ToLimitHorizontal;          // (own transform), raised on a turn at a horizontal limit
  RoutineHandle _flipCourotine;               // the pending facing flip, if any
  Ref<SpriteRenderer> _renderer;              // own object
  Ref<FishAnimator> _fishAnimator;            // own object
  bool _isDead = false;                       // dying, leaving the stage or gone; through IsDead
  bool _isOnDefenseState = false;             // puffed up; through IsOnDefenseState
  bool _forTitle = false;                     // object data: a title-screen fish
  bool _shouldAutoSetUpForFish = false;       // object data: set itself up on its first frame
  float _defaultFactor = 0.25f;               // lowest cruising speed as a fraction of the largest
  bool ShouldFollow = false;                  // a school steers this fish; own movement is off
  bool _isStun = false;                       // through IsStun
  bool _isStopMoving = false;                 // own movement suspended by another component
  Ref<EdgeCollider2D> _deadCollider;          // own object: the body the player's mouth touches
  bool _isPosition = false;                   // object data: poisonous; through IsPoistion
  Ref<GameObject> InkObj;                     // object data: the ink cloud of an ink attack
  float SmallScale = 0.3f;                    // scale factor of TranformToSmall

  // --- properties ----------------------------------------------------------------------------
  FishSize SizeOfFish() const { return _fishSize; }
  void SetSizeOfFish(FishSize size) { _fishSize = size; }
  Vector2 DirectionMove() const { return _directionMove; }
  void SetDirectionMove(Vector2 value);  // stores the velocity, then UpdateRenderer
  bool IsDead() const { return _isDead; }
  bool IsStun() const { return _isStun; }
  bool IsOnDefenseState() const { return _isOnDefenseState; }
  void SetIsOnDefenseState(bool value) { _isOnDefenseState = value; }
  bool IsStopMoving() const { return _isStopMoving; }
  void SetIsStopMoving(bool value) { _isStopMoving = value; }

  // --- operations ----------------------------------------------------------------------------
  // Recomputes the limits (unless ManualLimit), stores the velocity and faces it at once.
  void SetDirectionMoveImmediately(Vector2 value);
  bool IsPoistion() const { return _isPosition; }
  bool IsVisible() const;
  bool GetFlipX() const;
  void SetSortingOder(std::int32_t value);
  float GetDirectionX();  // a fresh horizontal cruising velocity, pointing back to the middle
  void SetupForFish();
  void SetupForTitleFish(Vector2 offset, Vector2 limitHorizontal, Vector2 limitVertical);
  void UpdateRenderer();
  void FlipTheFish(float value);
  void RunAway(Vector3 position);
  bool CanReaction() const;
  void Defense();
  void NormalState();
  void DiscardDefense();
  bool Attack(Vector3 fromPos);  // false while the ink cloud is still showing
  void GetStun();
  void Eat();
  void GoOutSide();
  void ReduceTurnDuration();
  virtual void TurnBackNow();
  virtual void TranformToSmall();
  void DeadInto(Vector3 position, float duration);
  void DeadByAnotherFish(Vector3 position, float duration);
  void DeadImmediately();
  // Authoring aids: the current position becomes the (left, bottom) or (right, top) limit.
  void ManualSetMin();
  void ManualSetMax();

  // --- lifecycle -----------------------------------------------------------------------------
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void DeclareFields(FieldVisitor& f) override;

 protected:
  // Limits from the stage and the sprite's bounds (setup step 1).
  void ComputeLimits();
  // The facing for a horizontal velocity, without the turn animation (setup step 6).
  void FaceImmediately(float horizontalVelocity);
  // A wander decision (per-frame step 2).
  void ChooseNewDirection();
  void Die(Vector3 position, float duration, bool byPlayer);
  Routine WakeFromStun();

  // A death already started: a fish dies once, however many mouths reach it while it shrinks.
  bool _isDying = false;
};

}  // namespace murkwell
