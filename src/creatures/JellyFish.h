#pragma once
// A jellyfish rising through the stage (its spawner starts the rise). A player it touches is
// stung (the player's GetJellyFishStun, with stun stars, a light vibration and "SE_GetJellyFish");
// a fish it touches is stunned for 4 s, with stars too. Touching it is not using it up: each new
// contact stings again. At the top of its rise it is gone.
//
// The object carries a trigger collider and is not tagged "Fish" or "Item", so no mouth takes it.

#include "platform/Component.h"

namespace murkwell {

class Collider2D;
class GameObject;
class Transform;

class JellyFish : public ComponentOf<JellyFish> {
 public:
  static constexpr const char* kTypeName = "JellyFish";
  static constexpr const char* kParticleStun = "Prefaps/ParticleStun";

  // Up by `distance` (local y) over min..max seconds, then destroyed.
  void MoveToTopWithDuration(float min, float max, float distance);

  void OnTriggerEnter2D(Collider2D& other) override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The stun stars as a child of `on` at (0, 0.2, 0).
  void AddStunParticle(Transform& on);
};

}  // namespace murkwell
