#pragma once
// What a creature may ask of the stage's item spawner that serves it (the boss and its mines):
// a batch now, and the count of the spawner's items still alive whenever one is taken or removed.
// The item spawner implements it; creatures hold it as a plain component reference and never see
// the spawner's own class.

#include "platform/Event.h"

namespace murkwell {

class ItemSupply {
 public:
  virtual ~ItemSupply() = default;
  // One batch at once, whether or not the stage has ended.
  virtual void ManualSpawnItem() = 0;
  // The new count of live items, raised whenever one of them is taken or removed.
  QuietEvent<int> ItemQuantityChange;
};

}  // namespace murkwell
