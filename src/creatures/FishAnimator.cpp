/*
 * Plays a fish's animation states by name. Each Run method hands a prefix to PlayState, which has
 * StateName append the kind index and passes the result to the animator. Awake fetches that
 * animator before Start begins the move state; without one, requests do nothing.
 */
#include "creatures/FishAnimator.h"

#include <cstdio>

#include "platform/render/Animator.h"
#include "platform/TypeRegistry.h"

namespace murkwell {
namespace {

constexpr float kFlipSecondsWide = 0.18f;  // the kind 2 fish takes longer to turn
constexpr float kFlipSeconds = 0.1f;

}  // namespace

MURKWELL_REGISTER_COMPONENT(FishAnimator);

void FishAnimator::Awake() { _animator = GetComponent<Animator>(); }

void FishAnimator::Start() { RunAnimationMove(); }

void FishAnimator::DeclareFields(FieldVisitor& f) { f.Field("_fishIndex", _fishIndex); }

// Pads the index to two digits, so kind 2 turns "Move_" into "Move_02". The buffer fits the
// longest 32-bit value: eleven characters with its sign, plus the terminator.
std::string FishAnimator::StateName(const char* prefix) const {
  char index[16];
  std::snprintf(index, sizeof index, "%02d", static_cast<int>(_fishIndex));
  return std::string(prefix) + index;
}

void FishAnimator::PlayState(const char* prefix) {
  if (_animator) _animator->Play(StateName(prefix));
}

void FishAnimator::RunAnimationMove() { PlayState("Move_"); }
void FishAnimator::RunAnimatonTurn() { PlayState("Turn_"); }
void FishAnimator::RunAnimationEat() { PlayState("Eat_"); }
void FishAnimator::RunAniamtionAttack() { PlayState("Attack_"); }
void FishAnimator::RunAnimationDefense() { PlayState("Defense_"); }
void FishAnimator::RunAnimationFromDefenseToNormal() { PlayState("BackToNormal_"); }

float FishAnimator::GetFlipDuration() const { return _fishIndex == 2 ? kFlipSecondsWide : kFlipSeconds; }

}  // namespace murkwell
