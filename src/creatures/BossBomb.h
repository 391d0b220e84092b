#pragma once
// The boss's sea mine: the trigger on an item of type Boom made by the boss's mine spawner. The
// boss sets it off wherever it swims (a hunting boss is stunned by it; otherwise the mine is just
// spent); the player always does, whatever its size (a shield takes the hit). A mine that goes off
// explodes, shakes the camera and removes its item (RemoveItem, so the spawner counts it down and
// the boss can refill). Other fish pass it by. A mine whose item is not a Boom is refused when its
// file is read.

#include "platform/Component.h"
#include "platform/Object.h"

namespace murkwell {

class Collider2D;
class GameObject;
class Item;

class BossBomb : public ComponentOf<BossBomb> {
 public:
  static constexpr const char* kTypeName = "BossBomb";

  Ref<Item> _itemScripts;            // the Item of this object, taken at start
  Ref<GameObject> _explosionPrefap;  // object data: the explosion; deactivated at start

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  bool _spent = false;
};

}  // namespace murkwell
