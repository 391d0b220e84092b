#pragma once
// Releases whole schools of fish. Two ways of pacing, chosen by UseBallanceList:
//   balance mode  the row of the player's current size gives the schools per batch and the time
//                 between batches; there is no cap and the band is _rangeSpawn;
//   timed mode    one school at once (when asked), then batches of 0 to _rateSpawn schools every
//                 _timeSpawn seconds while fewer than _maxQuantity schools were made.
// No schools are made once the stage has ended; the waiting goes on.
//
// A child of the stage's GameManager; the fish template is an inactive child of its own.

#include <cstdint>
#include <vector>

#include "core/SharedTypes.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "spawning/BalanceInfo.h"

namespace murkwell {

class GameObject;
class PlayerController;

class SpawnSchoolFish : public ComponentOf<SpawnSchoolFish> {
 public:
  static constexpr const char* kTypeName = "SpawnSchoolFish";

  // --- fields, in declaration order --------------------------------------------------------
  Ref<GameObject> _fishPrefap;          // object data, else the first child; kept inactive
  float _offsetRandomFrom = 0;          // object data: range of each fish's x and y offset
  float _offsetRandomTo = 0;            //   from the school's centre
  std::int32_t _numberOfFishSchool = 0; // object data: fish per school
  std::int32_t _rangeSpawn = 0;         // object data: height of the band above the spawner
  std::int32_t _currentQuantity = 0;    // schools made so far
  std::int32_t _maxQuantity = 0;        // object data, timed mode: no new batch once this many were made
  std::int32_t _rateSpawn = 0;          // object data, timed mode: most schools per batch
  float _timeSpawn = 0;                 // object data, timed mode: seconds between batches
  bool _shouldSpawnFirstTime = false;   // object data: the first batch comes at once
  bool UseBallanceList = false;         // object data: true balance mode, false timed mode
  std::vector<BalanceInfo> _listBalance;   // object data: the balance table
  BalanceInfo _currentBalance;          // the row in force

  // --- operations ----------------------------------------------------------------------------
  // The row of the player's new size comes into force, when the table has one.
  void UpLevel(FishSize nextFish);
  // Balance mode: one batch of the row's RateSpawn schools (none once the stage has ended), then
  // the next wait.
  void spawnFishs();
  // Balance mode: waits the row's TimeSpawn, then spawnFishs().
  Routine ScheduleSpawn();
  // Timed mode: waits `duration`, makes a batch, and goes on every _timeSpawn seconds.
  Routine SpawnSchoolFishes(float duration);

  // --- lifecycle -----------------------------------------------------------------------------
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  // One school: an object named "SchoolFish" under the spawner with its members around it.
  void SpawnASchool();
  void StartSchedule(bool firstTime);
  void JoinPlayer();
  void LeavePlayer();

  Ref<PlayerController> _player;  // whose Uplevel this spawner joined
  RoutineHandle _schedule;        // the pending wait, either mode
  bool _started = false;
};

}  // namespace murkwell
