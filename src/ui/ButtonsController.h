#pragma once
// The power-up buttons of the stage screen: stun (every fish on the stage), fury (the player's
// fury bubble) and shield. Which of them a stage shows depends on the highest unlocked stage:
// fury above 24, stun above 25, shield above 29. Each grants its power-up at once and can be
// touched twice in a play of the stage; after the second touch it goes. A caption shows with the
// buttons, and every few seconds one of them pulses to draw the eye.
//
// The counters live only as long as the scene: a retry or the next stage starts them at 0, a
// continue keeps them.

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "core/SharedTypes.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace murkwell {

class ButtonsController : public ComponentOf<ButtonsController> {
 public:
  static constexpr const char* kTypeName = "ButtonsController";

  // --- fields, in their declared order --------------------------------------------------------
  Ref<GameObject> LabelItemText;  // the caption shown with the buttons
  Ref<GameObject> _btnStun;
  Ref<GameObject> _btnFurry;
  Ref<GameObject> _btnShield;
  static constexpr int LevelStunRequired = 25;    // shown when the unlocked stage is above these
  static constexpr int LevelFurryRequired = 24;
  static constexpr int LevelShieldRequired = 29;
  static constexpr int TotalUsedFree = 2;         // uses per button per play of the stage
  std::int32_t TimeUsedStun = 0;
  std::int32_t TimeUsedFurry = 0;
  std::int32_t TimeUsedShield = 0;

  // The pulse: a random wait of 3..8 whole seconds, then one shown button grows by a fifth and
  // back twelve half-times of 0.2 s, then a pause of 1.5 s.
  static constexpr int kPulseWaitFrom = 3;
  static constexpr int kPulseWaitTo = 9;  // exclusive
  static constexpr float kPulseScale = 1.2f;
  static constexpr float kPulseHalf = 0.2f;
  static constexpr int kPulseLoops = 12;
  static constexpr float kPulseRest = 1.5f;

  // Bound to the buttons.
  void ItemStunTouched();
  void ItemFurryTouched();
  void ItemShieldTouched();
  // Grants the power-up of `type` and counts the use; Normal does nothing.
  void RewardImmediately(RewardType type);

  // The buttons this stage showed at its start, in the order stun, fury, shield.
  const std::vector<GameObject*>& Shown() const { return _listActiveObj; }

  void Start() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine ShowAndPulse();
  std::vector<GameObject*> _listActiveObj;
};

}  // namespace murkwell
