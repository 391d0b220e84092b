#pragma once
// A fish's reaction area: when a player at least as big as the fish comes near, the fish flees,
// puffs up (a spiky polygon that pushes the player away with needles) or squirts ink.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/EnumBounds.h"

namespace murkwell {

class Collider2D;
class Fish;
class PolygonCollider2D;

class FishSafeArea : public ComponentOf<FishSafeArea> {
 public:
  static constexpr const char* kTypeName = "FishSafeArea";

  enum class Reaction : std::int32_t { Run = 0, Defense = 1, Attack = 2 };
  friend constexpr EnumBounds<Reaction> FieldBounds(Reaction) { return {Reaction::Run, Reaction::Attack}; }

  Ref<Fish> _fish;                      // object data: the owning fish
  bool _isOnDefenseState = false;
  Reaction fishReact = Reaction::Run;   // object data
  Ref<PolygonCollider2D> _collider;     // own object: the spiky defence shape

  void Run(Vector3 pos);  // the owner runs away from pos
  void Defense();         // starts the defence routine

  void Awake() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  TriggerInterest triggerInterest() const override;  // only the player
  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine ActiveDefense();
};

}  // namespace murkwell
