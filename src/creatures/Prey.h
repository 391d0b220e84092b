#pragma once
// What a creature's mouth or reaction area can do to the player fish: know its size, whether it
// is dying, swallow it, and hurt it with ink or needles. The player implements it; creatures find
// it on the object tagged "Player" and never see the player's own class.

#include "core/SharedTypes.h"
#include "platform/Math.h"

namespace murkwell {

class Prey {
 public:
  virtual ~Prey() = default;
  virtual FishSize SizeOfFish() const = 0;
  virtual bool IsDead() const = 0;
  // Swallowed into `position` over `duration` seconds (a shield takes the hit instead).
  virtual void DeadInto(Vector3 position, float duration) = 0;
  // A cuttlefish's ink cloud.
  virtual void GetCutterFishInk() = 0;
  // A puffer fish's needles; isMoveToLeft: the puffer is right of the player.
  virtual void GetPufferFishNeedle(bool isMoveToLeft) = 0;
  // A jellyfish's sting: the mouth is off while the fish drifts on for a moment.
  virtual void GetJellyFishStun() = 0;

  // A beaten boss's closing show takes the fish over: its steering, its facing and its body.
  virtual bool ShouldUpdate() const = 0;
  virtual void SetShouldUpdate(bool value) = 0;
  virtual void ManualFlip() = 0;  // the turn animation and the mirrored facing
  virtual void SetBodyEnabled(bool enabled) = 0;  // the body collider that mouths and mines touch
};

}  // namespace murkwell
