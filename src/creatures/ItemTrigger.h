#pragma once
// A sea mine: the trigger on an item of type Boom. The player always sets it off, whatever its
// size (a shield takes the hit instead); a fish sets it off 51 times in 100. A mine that goes off
// explodes, shakes the camera and is destroyed without raising its item's ItemGotEat (so an item
// spawner keeps counting it as alive).

#include "platform/Component.h"
#include "platform/Object.h"

namespace murkwell {

class Collider2D;
class GameObject;
class Item;

class ItemTrigger : public ComponentOf<ItemTrigger> {
 public:
  static constexpr const char* kTypeName = "ItemTrigger";

  // Out of 100 draws (0..99), a fish sets the mine off on the draws up to this one.
  static constexpr int kFishTriggerDrawMax = 50;

  Ref<Item> _itemScripts;             // the Item of this object, taken at start
  Ref<GameObject> _explosionPrefap;   // object data: the explosion; deactivated at start

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  TriggerInterest triggerInterest() const override;  // fish and the player
  void DeclareFields(FieldVisitor& f) override;

 private:
};

}  // namespace murkwell
