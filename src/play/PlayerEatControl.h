#pragma once
// The player's mouth: a trigger area child of the player. What enters it is eaten, taken or bitten
// (fish no bigger than the player, the boss's tail, items).

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace murkwell {

class Collider2D;
class Item;
class PlayerController;

class PlayerEatControl : public ComponentOf<PlayerEatControl> {
 public:
  static constexpr const char* kTypeName = "PlayerEatControl";

  Ref<PlayerController> _player;  // object data

  void OnTriggerEnter2D(Collider2D& other) override;

  TriggerInterest triggerInterest() const override;  // fish and items
  void DeclareFields(FieldVisitor& f) override;

 private:
  // An item not yet taken touched the mouth: by its kind, a sound, a take and the player's call.
  void TakeItem(Item& item, Vector3 mouth);
};

}  // namespace murkwell
