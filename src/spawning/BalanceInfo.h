#pragma once
// One row of a spawner's balance table. The stage's author gives each spawner a short list of
// rows; row i is in force while the player fish's size is the FishSize with value i (row 0 for a
// Small player, 1 once it is Normal, 2 once it is Big).

#include <cstdint>

#include "platform/Fields.h"

namespace murkwell {

struct BalanceInfo {
  std::int32_t TotalQuantity = 0;  // SpawnFish: fish this spawner may have made in all, from the stage start
  float TimeSpawn = 0;             // seconds between two batches
  float RangeSpawn = 0;            // SpawnFish: height of the band above the spawner where fish appear
  std::int32_t RateSpawn = 0;      // fish (or schools) per batch

  void DeclareFields(FieldVisitor& f) {
    f.Field("TotalQuantity", TotalQuantity);
    f.Field("TimeSpawn", TimeSpawn);
    f.Field("RangeSpawn", RangeSpawn);
    f.Field("RateSpawn", RateSpawn);
  }
};

}  // namespace murkwell
