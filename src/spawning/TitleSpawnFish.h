#pragma once
// Fills the title screen with decorative fish: timed batches until _totalQuantity fish exist.
// Title fish never die, so after that later batches make none. The fish swim inside the box the
// four marker objects give.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace murkwell {

class Fish;
class GameObject;

class TitleSpawnFish : public ComponentOf<TitleSpawnFish> {
 public:
  static constexpr const char* kTypeName = "TitleSpawnFish";

  // --- fields, in declaration order --------------------------------------------------------
  Ref<Fish> _fishPrefap;              // the template, an inactive child marked as a title fish
  std::int32_t _totalQuantity = 0;    // fish made in all
  float _timeSpawn = 0;               // seconds between batches
  float _rangeSpawn = 0;              // height of the band above the spawner where fish appear
  float _rateSpawn = 0;               // a batch makes fish while this exceeds the count made in it (2.5 makes 3)
  std::int32_t _currentQuantity = 0;  // fish made so far
  Ref<GameObject> _limitLeft;         // markers bounding the title fish's swimming area
  Ref<GameObject> _limitRight;
  Ref<GameObject> _limiTop;
  Ref<GameObject> _limitBottom;

  // --- operations ----------------------------------------------------------------------------
  // One batch, then the next wait.
  void spawnFishs();
  // Waits _timeSpawn, then spawnFishs().
  Routine ScheduleSpawn();

  // --- lifecycle -----------------------------------------------------------------------------
  void Start() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  RoutineHandle _scheduleSpawn;  // the pending wait
};

}  // namespace murkwell
