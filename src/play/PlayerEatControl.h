#pragma once
// The player's mouth: a trigger area child of the player. What enters it is eaten, taken or bitten
// (fish no bigger than the player, the boss's tail, items).

#include "platform/Component.h"
#include "platform/Object.h"

namespace murkwell {

class Collider2D;
class PlayerController;

class PlayerEatControl : public ComponentOf<PlayerEatControl> {
 public:
  static constexpr const char* kTypeName = "PlayerEatControl";

  Ref<PlayerController> _player;  // object data

  void OnTriggerEnter2D(Collider2D& other) override;
  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
