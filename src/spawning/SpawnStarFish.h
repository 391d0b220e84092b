#pragma once
// The general item spawner: star fish, power-ups, mines, whatever Item template it holds. Every
// _minTimeSpawn.._maxTimeSpawn seconds it makes a batch of _rateSpawn items, unless the stage has
// ended or _maxQuantiy of its items are alive (the cap is tested once, before the batch, so a
// batch may go past it). Its items move by Type: rising (and removed at the top), sinking (and
// bobbing where they land), or carried by a balloon above the water.
//
// Counting. _currentQuantity counts items made and not yet taken or removed: each item's
// ItemGotEat brings it down and raises ItemQuantityChange. Items that end without it (taken by
// the fury, swept by the stun-all, mines that go off) count down as their object is destroyed
// (ItemGone), so a boss that refills its mines on the count is never left waiting.
//
// ManualSpawnItem makes one batch on demand (the boss's mines), ignoring the end of the stage,
// and never puts two items of one batch on the same spawn point. With fewer spawn points than
// _rateSpawn the batch is cut to one item per point (and says so once in the log): a batch of
// mines stacked on one point would look like one mine and go off as one.
//
// A child of the stage's GameManager; its templates are inactive children of its own.

#include <cstdint>
#include <vector>

#include "creatures/ItemSupply.h"
#include "platform/Component.h"
#include "platform/EnumBounds.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace murkwell {

class BalloonManager;
class Item;

class SpawnStarFish : public ComponentOf<SpawnStarFish>, public ItemSupply {
 public:
  static constexpr const char* kTypeName = "SpawnStarFish";

  enum class MoveType : std::int32_t { MoveToTop = 0, MoveToBottom = 1, BalloonMove = 2 };

  // --- fields, in declaration order --------------------------------------------------------
  MoveType Type = MoveType::MoveToTop;     // object data: how the items move
  Ref<Item> _starFishPrefaps;              // object data: the item template; kept inactive
  float _minTimeSpawn = 5, _maxTimeSpawn = 10;  // seconds between batches
  std::vector<Vector3> _spawnPointList;    // object data: offsets from the spawner
  std::int32_t _rangeSpawn = 1;            // without spawn points: width of the band to the right
  std::int32_t _currentQuantity = 0;       // items alive from this spawner
  // ItemQuantityChange (from ItemSupply): the new count, whenever an item is taken or removed.
  std::int32_t _maxQuantiy = 50;           // no new batch while this many are alive
  std::int32_t _rateSpawn = 1;             // items per batch
  float _timeFrom = 10, _timeTo = 15;      // object data: durations for MoveToBottom and BalloonMove
  float _distanceFrom = 10, _distanceTo = 15;  // object data: distances for MoveToBottom and BalloonMove
  float _TimeDurationMin = 15, _TimeDurationMax = 25;  // durations for MoveToTop
  float _MoveDistanceMin = 20, _MoveDistanceMax = 20;  // distances for MoveToTop
  Ref<BalloonManager> _balloonPrefap;      // object data: the balloon for BalloonMove; kept inactive

  // --- operations ----------------------------------------------------------------------------
  // One batch now (see the top of this file).
  void ManualSpawnItem() override;
  // Handler of each item's ItemGotEat, or of its ItemGone if it ended without one.
  void RemoveAnItem(Item* item);

  // --- lifecycle -----------------------------------------------------------------------------
  void Start() override;
  void OnEnable() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine SpawnLoop();
  // One item, at `point` (an offset from the spawner) or, without one, in the band.
  void MakeItem(const Vector3* point);
  bool CanMakeBatch() const;

  RoutineHandle _loop;
  bool _started = false;
  bool _warnedShortOfPoints = false;
};

constexpr EnumBounds<SpawnStarFish::MoveType> FieldBounds(SpawnStarFish::MoveType) {
  return {SpawnStarFish::MoveType::MoveToTop, SpawnStarFish::MoveType::BalloonMove};
}

}  // namespace murkwell
