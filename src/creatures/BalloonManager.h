#pragma once
// A balloon that carries an item above the water line. It drifts `rangeMove` towards the middle
// of the stage over a drawn time while bobbing up and down (never lower than 0.75 above the
// fish's water line). When the drift ends first, its item is removed (RemoveItem, so the item's
// spawner hears it) and the balloon goes; when the item is taken first, the balloon flies 10
// units up over 2 s and goes.

#include "platform/Component.h"
#include "platform/Object.h"

namespace murkwell {

class Item;

class BalloonManager : public ComponentOf<BalloonManager> {
 public:
  static constexpr const char* kTypeName = "BalloonManager";

  static constexpr float kAboveWaterLine = 0.75f;  // lowest bob target above the water line
  static constexpr float kBobSeconds = 3.5f;       // each way
  static constexpr float kFlyAway = 10.0f;         // up, once the item is taken
  static constexpr float kFlyAwaySeconds = 2.0f;

  Ref<Item> itemHold;  // the item it carries

  // Takes `item` (it becomes the balloon's child) and starts the drift over from..to seconds.
  void AddItem(Item& item, float from, float to, float rangeMove);
  // The carried item was taken.
  void ItemGet(Item* item);

  void OnDestroy() override;
  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
