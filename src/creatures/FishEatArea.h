#pragma once
// A fish's mouth: a trigger area on a child of the fish. It eats fish strictly smaller than its
// owner (then rests 3 s) and a player strictly smaller than its owner.

#include "platform/Component.h"
#include "platform/Object.h"

namespace murkwell {

class Collider2D;
class Fish;

class FishEatArea : public ComponentOf<FishEatArea> {
 public:
  static constexpr const char* kTypeName = "FishEatArea";

  Ref<Fish> _fish;      // object data: the owning fish
  bool _canEat = false;

  void Awake() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  TriggerInterest triggerInterest() const override;  // fish it could swallow and the player
  void DeclareFields(FieldVisitor& f) override;

 private:
  void ReEnableEat();
};

}  // namespace murkwell
