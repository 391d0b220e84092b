#pragma once
// Releases jellyfish that rise through the stage: a first batch at once, then a batch every
// _minTimeSpawn.._maxTimeSpawn seconds (none while the stage has ended). A batch is 1 to
// _rateSpawn - 1 jellyfish, each somewhere in the _rangeSpawn band to the right of the spawner,
// rising _distanceMove over 25 to 30 s and then gone.
//
// To add jellyfish to a stage: a child of its GameManager near the floor with this component and,
// as its own inactive child, a copy of "Prefaps/JellyFish" referenced by _jellyFishPrefap.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace murkwell {

class GameObject;

class SpawnJellyFish : public ComponentOf<SpawnJellyFish> {
 public:
  static constexpr const char* kTypeName = "SpawnJellyFish";
  static constexpr float kRiseLow = 25, kRiseHigh = 30;  // seconds of one rise

  Ref<GameObject> _jellyFishPrefap;   // object data: the template (carries a JellyFish); kept inactive
  float _distanceMove = 22;           // how far each one rises
  float _minTimeSpawn = 5;            // object data: seconds between batches
  float _maxTimeSpawn = 10;
  std::int32_t _rangeSpawn = 1;       // object data: width of the band to the right
  std::int32_t _rateSpawn = 2;        // object data: one more than the largest batch

  void Start() override;
  void OnEnable() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine SpawnLoop(float firstWait);
  void MakeBatch();

  RoutineHandle _loop;
  bool _started = false;
};

}  // namespace murkwell
