#pragma once
// Keeps a monster fish in the stage. The first comes at the end of the first frame, or after
// WaitTimeSpawn seconds; each one enters at one of the entry points (x and z from the point, y
// somewhere in the _rangeSpawnY band above the spawner) with "SE_Wave_1" or "SE_Wave_2" and a
// warning mark at the screen edge, and wanders like any fish. When one dies, the next comes 1.5
// to 4.5 s later, until _maxQuantity have been made. A monster that dies while the stage has
// ended (a game over) is replaced once play is back (a revive), whatever the count.
//
// The template is _monsterPrefaps or, without one, the first Fish among the spawner's children
// (inactive ones included); it is kept inactive. A spawner with neither says so in the log and
// makes nothing. A child of the stage's GameManager.

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace murkwell {

class Fish;

class SpawnMonsterFish : public ComponentOf<SpawnMonsterFish> {
 public:
  static constexpr const char* kTypeName = "SpawnMonsterFish";
  static constexpr float kEndCheckSeconds = 2;                 // the re-check while the stage has ended
  static constexpr float kReplaceLow = 1.5f, kReplaceHigh = 4.5f;

  std::vector<Vector3> _spawnPointList;  // object data: entry points, offsets from the spawner (x, z)
  Ref<Fish> _monsterPrefaps;             // object data, else the first Fish child; kept inactive
  float WaitTimeSpawn = 0;               // object data: before the first monster, unless from the start
  std::int32_t _rangeSpawnY = 1;         // object data: height of the band above the spawner
  bool _shouldSpawnFromStart = false;    // object data: the first monster at the end of the first frame
  std::int32_t _maxQuantity = 20;        // no replacement once this many were made
  std::int32_t _currentQuantity = 0;     // monsters made so far

  // One monster now (the cap and the end of the stage are not asked).
  void SpawnAMonsterFish();
  // Handler of each monster's FishDead.
  void OnMonsterFishDead(Fish* fish, bool byPlayer);

  void Start() override;
  void OnDisable() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine FirstMonster();
  Routine ReplaceAfterTheEnd();
};

}  // namespace murkwell
