#pragma once
// The boss: one huge fish at the end of a boss stage, bigger than the player until it is beaten,
// so the fight runs in cycles instead of a bite:
//   1. the player bites its tail (TailController): the boss turns and hunts the player (SeekPlayer);
//   2. the player leads it into one of its sea mines (BossBomb): it stands stunned for 5 s, its
//      mouth off, its health bar shown, and scatters a fan of mushrooms;
//   3. every mushroom the player eats while it stands costs it one life (the player's mushroom
//      reaction calls TranformToSmall);
//   4. the stun ends: it flees off the stage the way it faces (Escape), and 2 s after it is out
//      it comes back with its tail (Reappear), announced by the edge warning.
// With its last life it shrinks, and the stage is won: the player swallows it (ShouldGetEat) or
// chases it off the stage. Its mines come from the item spawner SpawnBoom, which it refills
// whenever one or none is left.
//
// Movement is its own (Type), not the wander of Fish: the dead, following, stunned and stopped
// flags of Fish don't hold it. Everything runs on scaled time.
//
// Authored parts: ParticleStun, EatArea, MushRoomItem, SpawnBoom, Tail, EmotionMark, HeathProcess
// (the fill, whose parent is the bar). A boss without a tail, a mine spawner or a mushroom
// template is refused when its file is read.

#include <cstdint>
#include <vector>

#include "creatures/Fish.h"
#include "platform/EnumBounds.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace murkwell {

class FishAnimator;
class GameObject;
class Item;
class ItemSupply;
class TailController;
class Transform;

class BossController : public ComponentOf<BossController, Fish> {
 public:
  static constexpr const char* kTypeName = "BossController";

  enum class UpdateMoveType : std::int32_t { Stand = 0, Normal = 1, SeekPlayer = 2, Escape = 3 };

  // --- tuning --------------------------------------------------------------------------------
  static constexpr float kIntroSeconds = 2;       // standing before the first wander
  static constexpr float kStunSeconds = 5;        // the stun window of a mine
  static constexpr float kReappearSeconds = 2;    // out of the stage before it comes back
  static constexpr float kMushroomReach = 5.5f;   // how far the fan throws each mushroom
  static constexpr float kMushroomThrowSeconds = 1;
  static constexpr float kCloseEnough = 0.1f;     // a chase holds still this close to the player
  static constexpr float kSwimOffDistance = 39;   // the closing swim, boss and player alike

  // --- fields, in declaration order (after those of Fish) ------------------------------------
  UpdateMoveType Type = UpdateMoveType::Normal;   // the movement state
  std::int32_t TotalLife = 15;                     // lives at the start
  std::int32_t TotalLifeRemain = 15;               // lives left; TotalLife at start
  Ref<GameObject> ParticleStun;                    // object data: shown while stunned by a mine
  Vector2 Velocity{0, 0};                          // chase velocity
  float MaxVeloctiy = 6;                           // chase top speed
  float StepVelocity = 2;                          // chase steering rate
  Ref<FishAnimator> Animator;                      // own object, taken at start
  Ref<GameObject> EatArea;                         // object data: the mouth; off while stunned
  Ref<Item> MushRoomItem;                          // object data: the mushroom template; kept inactive
  Ref<Component> SpawnBoom;                        // object data: the mine spawner (an ItemSupply)
  Ref<TailController> Tail;                        // object data: the tail
  Ref<GameObject> EmotionMark;                     // object data: the alarm mark of a beaten boss
  Ref<Transform> HeathProcess;                     // object data: the health bar's fill
  float StartProcessScale = 1;                     // the fill's x scale at start (full health)
  float StartParrentScale = 1;                     // the bar's x scale at start (its shown size)
  std::vector<Vector2> ListDirection{{0.8f, 0.3f}, {0, 1}, {-0.8f, 0.3f}, {-0.4f, -0.5f}, {0.4f, -0.5f}};
  std::vector<Vector2> ListDirection2{{0.9f, 0.3f}, {0.5f, 0.6f}, {0, 1}, {-0.5f, 0.6f}, {-0.9f, 0.3f}};
  bool ShouldGetEat = true;                        // object data: swallowed (true) or chased off

  // --- Fish's virtual operations ---------------------------------------------------------------
  // The tail came off: hunt the player.
  void TurnBackNow() override;
  // A mushroom reached it (or the last tail bite): one life, but only while it stands and play
  // runs. The last life starts the defeat.
  void TranformToSmall() override;

  // --- the fight -------------------------------------------------------------------------------
  // A mine went off on it at atPos: stunned, with a fan of mushrooms, but only while it hunts.
  void GetBomb(Vector3 atPos);
  // The fan of mushrooms from atPos: downwards near the water's top, upwards near the bottom,
  // three up and two down elsewhere.
  void SpawnMushroom(Vector3 atPos);
  // The mine spawner's count of live mines: one or none left brings a new batch.
  void ItemQuantityChange(int remain);

  // The directions of the fan SpawnMushroom would throw now.
  std::vector<Vector2> MushroomDirections() const;
  // The mine spawner, when SpawnBoom is one.
  ItemSupply* MineSupply() const;

  // --- movement steps (one per Type) -----------------------------------------------------------
  void UpdateNormalMove();
  void UpdateSeekPlayer();
  void UpdateEscapse();

  // --- lifecycle ---------------------------------------------------------------------------------
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine StartBoss();
  Routine Reappear();
  Routine Reactive();
  Routine TranformToSmallThenRun();

  Transform* HealthBar() const;
  void SetHealthBarScale(float scale);
  void SetBodyCollider(bool enabled);
  void Unsubscribe();

  RoutineHandle _reactive;
  RoutineHandle _defeat;
  ItemSupply* _subscribedTo = nullptr;
  bool _defeated = false;
};

constexpr EnumBounds<BossController::UpdateMoveType> FieldBounds(BossController::UpdateMoveType) {
  return {BossController::UpdateMoveType::Stand, BossController::UpdateMoveType::Escape};
}

}  // namespace murkwell
