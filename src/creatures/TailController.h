#pragma once
// A tail the player's mouth can bite (tagged "Fish", with no Fish of its own): the boss's, on boss
// stages. Each bite hides it; while bites remain the owner turns on the biter a moment later
// (TurnBackNow; the boss hunts the player) and the tail grows back a second after that. The bite
// that uses the count up shows the alarm mark and then shrinks the owner (TranformToSmall; a boss
// only loses a life to it while it stands stunned).
//
// The count is never reset: once it is used up, every bite takes the last-bite path, even on a
// tail that came back. A boss that is not standing when such a bite lands turns on the player all
// the same, so a fight that has used its bites up still goes on.
//
// The tail switches the owner's body collider off when it starts (the boss switches its own back
// on); the last bite switches it on again. Tweens targeted at the tail die when it is hidden.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace murkwell {

class Fish;
class GameObject;

class TailController : public ComponentOf<TailController> {
 public:
  static constexpr const char* kTypeName = "TailController";

  static constexpr float kTurnDelayMin = 0.6f, kTurnDelayMax = 1.0f;  // from a bite to the turn
  static constexpr float kTurnDelayPerBite = 0.06f;  // each bite taken makes the turn that much quicker
  static constexpr float kGrowBackSeconds = 1;       // from the turn to the tail showing again
  static constexpr float kMarkSeconds = 0.5f;        // the alarm mark of the last bite

  // --- fields, in declaration order --------------------------------------------------------
  Ref<murkwell::Fish> Fish;              // the nearest Fish up the hierarchy, taken at start
  std::int32_t TotalBiteRemain = 5;      // bites needed
  std::int32_t CurrentBiteRemain = 5;    // bites left; TotalBiteRemain at start
  bool ShouldReduceDuration = false;     // object data: each bite shortens the owner's turn times
  bool ShouldAutoReactive = true;        // the tail grows back after a bite that was not the last
  Ref<GameObject> EmotionMark;           // object data: shown after the last bite

  // Called by the player's mouth when it touches the tail.
  void GotBite();

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  void LastBite();
  Vector3 _markScale{1, 1, 1};  // the alarm mark's full size, read at start
};

}  // namespace murkwell
