#pragma once
// The player fish: steering by swipe or joystick, the dash and the leap out of the water, eating,
// experience and growth, the eating streak ("frenzy"), the suction ability, the drop-in from above
// the water, death and the revive after a continue.
//
// One object in the stage scene carries it, with a sprite renderer, an animator, a body collider
// tagged "Player" and child objects: the mouth (PlayerEatControl), the suction area
// (PlayerInhaleController, active only while sucking), the "yummy" bubble and the attachments.
//
// Its code is in five files: PlayerController.cpp (start, frame, eating and growth, suction,
// drop-in and death), PlayerSteering.cpp (swipe, joystick, keys and pads, limits, tilt),
// PlayerDash.cpp (the dash and the leap), PlayerPowerUps.cpp (power-ups and hazards) and
// PlayerTables.h (experience, stage factors, growth steps, dash distances, power-up timings).

#include <cstdint>
#include <vector>

#include "core/SharedTypes.h"
#include "creatures/Prey.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "play/PlayerSteering.h"

namespace murkwell {

class Animator;
class GameObject;
class Item;
class LightController;
class PlayerInhaleController;
class BaitSpawner;
class SpriteRenderer;
class Transform;
class UIJoyStick;

class PlayerController : public ComponentOf<PlayerController>, public Prey {
 public:
  static constexpr const char* kTypeName = "PlayerController";
  using FishSize = murkwell::FishSize;

  // --- fields, in declaration order (public: stage data and the other stage objects use them) --
  Ref<UIJoyStick> JoyStick;            // found at start
  float _lastJoystickX = 0;            // last horizontal steering input; its sign is the way it swims
  float _lastDirectionY = 0;           // last vertical swipe direction
  Vector3 LastTouchPos;                // swipe: last touch point (screen)
  Vector3 DesiredPlayerPosition;       // swipe: the lead point the fish swims toward
  bool IsTapping = false;              // a first tap was seen less than 0.2 s ago
  Ref<PlayerInhaleController> PlayerInHale;  // object data: the suction area
  static constexpr float AbilityTime = 5.0f;  // seconds of charge for a full ability bar
  float CountAbilityTime = 0;          // current ability charge, 0..5
  static inline float moveSpeed = 9;   // default of MoveSpeed
  float MoveSpeed = moveSpeed;         // units per second at full input
  float _factorSpeed = 1;              // set by items and hazards; negative reverses the controls
  float _MaxSpeedItemFactor = 1.3f;    // multiplier of the speed-up item
  bool _shoulUpdate = false;           // steering is on (ShouldUpdate)
  bool _isDead = false;                // dying or dead until the next drop-in ends
  bool _isTouchedBegan = false;        // a steering touch is in progress
  Ref<SpriteRenderer> _spriteRenderer;
  Ref<Animator> _animator;
  std::int32_t _playerIndex = 1;       // kind of player fish; kind 1 cannot suck
  FishSize _playerSize = FishSize::Small;   // object data (SizeOfFish)
  FishSize _nextSize = FishSize::Normal;    // where the next growth step leads
  float _maximumExperience = 100;      // object data: experience that clears the stage
  float _currentExperience = 0;
  Vector3 _startupScale{1, 1, 1};      // local scale at start (x keeps the facing sign)
  float _normalSize = 1;               // scale multiplier at Normal size
  float _bigSize = 2.75f;              // scale multiplier at Big size
  bool _shouldGrowUp = true;           // experience makes the fish grow
  bool ShouldDashOverWater = false;    // object data: a dash may leap out of the water
  bool IsDashing = false;              // a dash is moving the fish
  std::int32_t _currentStage = 1;      // stored current stage, read at start
  Ref<GameObject> YummySprite;         // the "yummy" bubble, found at start
  std::vector<Ref<GameObject>> ListYummyFishs;  // the bubble's pictures, one per size
  Ref<GameObject> _mermaid;            // object data, may be absent: the stage's mermaid
  float _timeCount = 0;                // seconds until the frenzy level decays by one
  std::int32_t _currentFrenzyTextLevel = 0;  // the frenzy level, -1..12
  static constexpr float TimeUpdateText = 0.65f;
  static constexpr int Max_Frenzy_Text = 12;
  bool _canBonusFeedingFrenzy = true;  // the fanfare at level 6 is armed
  bool _canBonusDoubleFrenzy = true;   // the fanfare at level 11 is armed

  Event<FishSize> Uplevel;             // the fish grew; argument = new size
  Event<FishSize> EatFish;             // a fish was eaten; argument = its size
  Event<> EataStarFish;
  QuietEvent<> EataPearl;
  QuietEvent<> EataTimeItem;
  QuietEvent<> PlayerDead;
  QuietEvent<> PlayerDidAppear;

  std::int32_t PlayerLive = 1;         // hits the fish can take; 2 with a shield
  Ref<GameObject> _ShieldObj;          // shield bubble (object data or made on demand)
  Ref<GameObject> InkObj;              // ink cloud (object data or made on demand)
  Ref<LightController> LightControl;   // the player's light in dark stages
  Ref<GameObject> ParticleWaterBubbleAfterDash;  // splash after a leap, made at start
  murkwell::ControlType ControlType = murkwell::ControlType::Swipe;  // current steering scheme
  Vector2 LimitHorizontal;             // x = left, y = right
  Vector2 LimitVertical;               // x = bottom, y = top (the water surface where there is one)
  Vector3 SizeOffset;                  // world size of the sprite's bounds
  Vector2 SizeOffsetFactor{1, 1};      // share of SizeOffset kept inside the limits
  bool IsStun = false;                 // stunned by a jellyfish: the mouth is off
  RoutineHandle ReduceSpeed, _speedUp, _getPoision;  // the ink, speed-up and poison timers
  Ref<BaitSpawner> FishBaitSpawn;     // the stage's lure spawner, found on first use
  Ref<Transform> _poisionObj;          // object data: the poison timer bar
  Color _startColor;                   // the sprite's own colour, taken at start

  // --- properties ----------------------------------------------------------------------------
  bool ShouldUpdate() const override { return _shoulUpdate; }
  void SetShouldUpdate(bool value) override { _shoulUpdate = value; }
  FishSize SizeOfFish() const override { return _playerSize; }
  void SetSizeOfFish(FishSize size) { _playerSize = size; }
  bool IsDead() const override { return _isDead; }

  // --- steering ------------------------------------------------------------------------------
  void UpdateControl(murkwell::ControlType type);
  // Keys and pads steer in either scheme, alongside the touch (PlayerSteering.cpp).
  void UpdateKeySteering();
  // Space or Shift or the pad's A dash; a second Space within the double-tap window, E or the
  // pad's X suck.
  void UpdateKeyActions();
  void UpdateJoyStick();
  void HandleJoystick();
  void UpdateMovement();
  void UpdateSwipeControl();
  // The way the fish is heading: the stick input, or the unit vector to the lead point.
  Vector3 GetMoveInput() const;
  // -1 faces right, +1 faces left; at once.
  void FlipTheFish(float value);
  void ManualFlip() override;
  void SetBodyEnabled(bool enabled) override { SetBodyCollider(enabled); }
  void MakePlayerDash();

  // --- eating --------------------------------------------------------------------------------
  void Eat();
  void EataFish(FishSize fish);
  float EataFishPendingExperience(FishSize fish);
  void EatPearl(bool isBlackPearl);
  void EatStarFish();
  void EatTimeItem();
  void EatTail();
  float GetExperienceByFish(FishSize fish) const;
  float GetFactorExperienceByStage() const;
  void AddExperience(float value);
  void UpLevel(FishSize nextSize);
  float GetOffsetScale() const;
  void UpdateFrenzyText(bool isUpScore);

  // --- the suction ability -------------------------------------------------------------------
  void CheckUseAbility();
  bool CanSuck();
  void StopCheckDoubleTap();

  // --- power-ups and hazards (PlayerPowerUps.cpp) ---------------------------------------------
  // Speed effects share _factorSpeed: each start writes it outright and each end writes 1, so the
  // last start wins and the first end restores full speed. Their timers are restarted, never
  // stacked.
  void GetSpeedUp();                     // × _MaxSpeedItemFactor for 5 s
  Routine ResetSpeed();                  // the speed-up's timer
  void GetShield();                      // the next hit is absorbed; a second shield doesn't stack
  // The fury bubble from a button: steering off, then the fury. (The mouth does the same.)
  void GetFurryBubble();
  // Eats every visible fish it may and every visible star fish and pearl, one per 0.1 s, with a
  // copy of the fish's sprite darting between them; the experience is added at the end. Every
  // fish stays frozen meanwhile; bigger ones are skipped. A fury while one runs does nothing.
  Routine FurryMode();
  // A new object showing the player's sprite as it is now (it does not animate).
  GameObject& CreateSpriteRendererFromPlayer();
  // Stuns every fish (when a particle is given, each gets a copy), sets off every mine (with a
  // copy of the explosion), and from a button shows the stun picture.
  void GetItemStunAll(GameObject* particleStun, GameObject* explosionEffect, bool shouldCreateStunImg);
  void GetMushroom(GameObject* particle, Vector3 mushroomPos);  // every bigger fish on screen shrinks
  void GetLight();                       // the light grows one level
  void GetFishBait();                    // a lure is cast
  void GetJellyFishStun() override;               // mouth off, a 1.5 s drift along the heading
  void GetPufferFishNeedle(bool isMoveToLeft) override;  // −40 and a 1 s throw away from the puffer
  void GetCutterFishInk() override;      // the cloud and × 0.5 for 3.9 s
  Routine ResetInkState();               // the ink's timer
  void GetPoision();                     // reversed controls, a tint and the bar for 4 s
  Routine PoisionExtract();              // the poison's timer

  // --- animations ----------------------------------------------------------------------------
  void PlayMoveAnimation();
  void PlayTurnAnimation();
  void PlayEatAnimation();
  void PlaySuckAnimation();

  // --- drop-in, death, revive, clear ----------------------------------------------------------
  void PlayerAppear(bool checkShowTutorial);
  void DeadInto(Vector3 position, float duration) override;
  void Revive();
  void Clear();
  bool ShowMermaid();

  // --- lifecycle -----------------------------------------------------------------------------
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  void SetOffMine(Item& mine, GameObject* explosionEffect);  // fury and stun-all
  Routine FishDash();
  Routine ActiveInhale();
  Routine ShowYummySprite();

  // Clamps x and y to the stage limits shrunk by half the fish's size (lower bound first).
  Vector3 ClampToInnerLimits(Vector3 p) const;
  Vector2 InnerLimitsX() const;
  Vector2 InnerLimitsY() const;
  // The fish's tilt: the local z angle moved by `push` and eased 30 % back toward level.
  void Tilt(float push);
  void GrowTo(FishSize size, float multiplier, FishSize next);
  void MeasureSizeOffset();
  void SetAllColliders(bool enabled);
  void SetBodyCollider(bool enabled);
  bool SuctionActive() const;
  void PlayState(const char* prefix);
  bool TouchBeganThisFrame(Vector2& at) const;
  bool TouchEndedThisFrame() const;
  bool TouchHeld(Vector2& at) const;

  // The HUD's dash button dashes this fish.
  void ListenToDashButton();
  // The death ends a running dash and suck at once.
  void EndDashAndSuction();

  RoutineHandle _dashRoutine;
  RoutineHandle _inhaleRoutine;
  RoutineHandle _yummyRoutine;
  playersteering::KeyStick _keyStick;  // keys and pads steer through it
  double _lastKeyDash = -1;            // real time of the last Space press, for the double press
  bool _furyRunning = false;  // a fury is eating; a second one waits for nothing and ends
};

}  // namespace murkwell
