#pragma once
// Which animation state a fish plays. State names carry the kind of fish as a two-digit index:
// "Move_01", "Turn_01", "Eat_01", "Attack_01", "Defense_01", "BackToNormal_01".

#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"

namespace murkwell {

class Animator;

class FishAnimator : public ComponentOf<FishAnimator> {
 public:
  static constexpr const char* kTypeName = "FishAnimator";

  Ref<Animator> _animator;       // the animator on its own object, taken when created
  std::int32_t _fishIndex = 1;   // object data: the kind of fish

  void RunAnimationMove();
  void RunAnimatonTurn();
  void RunAnimationEat();
  void RunAniamtionAttack();
  void RunAnimationDefense();
  void RunAnimationFromDefenseToNormal();
  float GetFlipDuration() const;

  // The state name for a format such as "Move_{0:00}" ("Move_" + the index in two digits).
  std::string StateName(const char* prefix) const;

  void Awake() override;
  void Start() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  void PlayState(const char* prefix);
};

}  // namespace murkwell
