#pragma once
// What the player's bait reaction needs of the stage's lure spawner: casting the lure. The
// spawner (spawning/SpawnFishBait) derives from this; the player finds it among the stage
// manager's children and never sees the spawner's own class.

#include "platform/Component.h"

namespace murkwell {

class BaitSpawner : public Component {
 public:
  virtual void SpawnABait() = 0;
};

}  // namespace murkwell
