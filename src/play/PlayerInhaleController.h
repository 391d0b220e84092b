#pragma once
// The suction area: a trigger area child of the player, active only while the fish sucks. Every
// physics step it pulls the fish (of every size) and the items (pearls excepted) inside it toward
// itself at 7.5 units per second.

#include "platform/Component.h"

namespace murkwell {

class Collider2D;

class PlayerInhaleController : public ComponentOf<PlayerInhaleController> {
 public:
  static constexpr const char* kTypeName = "PlayerInhaleController";
  static constexpr float kPullSpeed = 7.5f;

  void OnTriggerStay2D(Collider2D& other) override;

  TriggerInterest triggerInterest() const override;  // fish, while they stay in the area
};

}  // namespace murkwell
