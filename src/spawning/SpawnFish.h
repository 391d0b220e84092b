#pragma once
// Releases single fish of one kind (or of one kind drawn per batch) in timed batches, following
// the balance row of the player's current size. The running count never goes down, so the row's
// TotalQuantity caps everything this spawner made since the stage started; eaten fish are not
// replaced. The waiting chain runs for the life of the spawner, after the cap and after the
// stage's end too, but makes no fish once the stage has ended.
//
// A child of the stage's GameManager; its templates are inactive children of its own.

#include <cstdint>
#include <vector>

#include "core/SharedTypes.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "spawning/BalanceInfo.h"

namespace murkwell {

class Fish;
class PlayerController;

class SpawnFish : public ComponentOf<SpawnFish> {
 public:
  static constexpr const char* kTypeName = "SpawnFish";

  // --- fields, in declaration order --------------------------------------------------------
  Ref<Fish> _fishPrefap;                // object data, else the first Fish among the children; kept inactive
  bool _isRandomFish = false;           // object data: each batch draws its template from the list below
  std::vector<Ref<Fish>> _listRandomFish;  // object data: the alternative templates; kept inactive
  std::int32_t _currentQuantity = 0;    // fish made so far; never decreases
  std::vector<BalanceInfo> _listBalance;   // object data: the balance table
  BalanceInfo _currentBalance;          // the row in force
  bool _shouldSpawnFromBegin = true;    // true: the first batch comes at once

  // --- operations ----------------------------------------------------------------------------
  // The row of the player's new size comes into force, when the table has one.
  void UpLevel(FishSize nextFish);
  // Row 0 comes into force, when the table has a row.
  void UpdateCurrentBalanceInfo();
  // One batch (none once the stage has ended), then the next wait.
  void spawnFishs();
  // Waits the row's TimeSpawn (as it stands when the wait begins), then spawnFishs().
  Routine ScheduleSpawn();
  // Authoring aid: the template becomes the first active Fish among the children.
  void Fetch();

  // --- lifecycle -----------------------------------------------------------------------------
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  void JoinPlayer();
  void LeavePlayer();

  Ref<PlayerController> _player;  // whose Uplevel this spawner joined
  RoutineHandle _scheduleSpawn;   // the pending wait
  bool _started = false;
};

}  // namespace murkwell
