/*
 * Makes batches of items and keeps count of those still in play. SpawnLoop works on a timer and
 * ManualSpawnItem on request; both ask CanMakeBatch first and then build the batch through
 * MakeItem, which places a copy, joins its two ending events and starts its movement. Either event
 * leads to RemoveAnItem, which lowers _currentQuantity and tells the listeners of
 * ItemQuantityChange. That count is what closes and reopens the way for new batches, so a change
 * to how items end must keep it exact.
 */
#include "spawning/SpawnStarFish.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "creatures/BalloonManager.h"
#include "creatures/Item.h"
#include "creatures/StageState.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(SpawnStarFish);

void SpawnStarFish::DeclareFields(FieldVisitor& f) {
  f.Field("Type", Type);
  f.Field("_starFishPrefaps", _starFishPrefaps);
  f.Field("_minTimeSpawn", _minTimeSpawn, Limits::AtLeast(0));
  f.Field("_maxTimeSpawn", _maxTimeSpawn, Limits::AtLeast(0));
  f.Field("_spawnPointList", _spawnPointList);
  f.Field("_rangeSpawn", _rangeSpawn, Limits::AtLeast(0));
  f.Field("_maxQuantiy", _maxQuantiy, Limits::AtLeast(0));
  f.Field("_rateSpawn", _rateSpawn, Limits::Between(0, 100));
  f.Field("_timeFrom", _timeFrom, Limits::AtLeast(0));
  f.Field("_timeTo", _timeTo, Limits::AtLeast(0));
  f.Field("_distanceFrom", _distanceFrom, Limits::AtLeast(0));
  f.Field("_distanceTo", _distanceTo, Limits::AtLeast(0));
  f.Field("_TimeDurationMin", _TimeDurationMin, Limits::AtLeast(0));
  f.Field("_TimeDurationMax", _TimeDurationMax, Limits::AtLeast(0));
  f.Field("_MoveDistanceMin", _MoveDistanceMin);
  f.Field("_MoveDistanceMax", _MoveDistanceMax);
  f.Field("_balloonPrefap", _balloonPrefap);
}

void SpawnStarFish::Start() {
  _currentQuantity = 0;
  if (_starFishPrefaps) {
    _starFishPrefaps->gameObject().SetActive(false);
  } else {
    Log::Warning("SpawnStarFish '" + name() + "' has no item template");
  }
  if (_balloonPrefap) _balloonPrefap->gameObject().SetActive(false);
  _started = true;
  _loop = StartRoutine(SpawnLoop());
}

// The first enabling comes before Start and must pass without effect, since Start begins the loop
// itself. The Running test keeps a second loop from doubling the pace. The count is left alone, as
// items made earlier may still be in play.
void SpawnStarFish::OnEnable() {
  // A spawner switched off and on again picks its waiting up again (deactivation stopped it).
  if (_started && !_loop.Running()) _loop = StartRoutine(SpawnLoop());
}

// Asked once per batch, not per item: with _maxQuantiy 50, 49 alive and _rateSpawn 5, the batch
// goes ahead and the count reaches 54. It also vouches for the template, which MakeItem uses
// without a test.
bool SpawnStarFish::CanMakeBatch() const {
  return _starFishPrefaps && _currentQuantity < _maxQuantiy && _rateSpawn > 0;
}

Routine SpawnStarFish::SpawnLoop() {
  for (;;) {
    // 1. Wait.
    co_await Wait(Random::Range(_minTimeSpawn, _maxTimeSpawn));

    // 2. A batch, unless the stage has ended or enough are alive.
    const StageState* stage = StageState::Current();
    // Judged after the wait, on the state of that moment. A refused batch is dropped, not saved
    // up: the loop draws a new wait. Without a StageState the stage counts as running.
    if ((stage && stage->IsGameEnd) || !CanMakeBatch()) continue;
    for (int made = 0; made < _rateSpawn; ++made) {
      if (_spawnPointList.empty()) {
        MakeItem(nullptr);
      } else {
        // Points are drawn independently here, so a timed batch may use one twice, unlike
        // ManualSpawnItem.
        MakeItem(&_spawnPointList[Random::Range(0, static_cast<int>(_spawnPointList.size()))]);
      }
    }
  }
}

void SpawnStarFish::ManualSpawnItem() {
  if (!CanMakeBatch()) return;
  if (_spawnPointList.empty()) {
    for (int made = 0; made < _rateSpawn; ++made) MakeItem(nullptr);
    return;
  }

  // Distinct points: each draw picks among the points not used yet in this batch.
  std::vector<int> unused(_spawnPointList.size());
  // Holds indices into _spawnPointList. With four points it starts as 0, 1, 2, 3; a pick of 1
  // takes point 1 and leaves 0, 2, 3, so a second pick of 1 takes point 2.
  std::iota(unused.begin(), unused.end(), 0);
  const int count = std::min<int>(_rateSpawn, static_cast<int>(unused.size()));
  if (count < _rateSpawn && !_warnedShortOfPoints) {
    _warnedShortOfPoints = true;
    Log::Warning("SpawnStarFish '" + name() + "': " + std::to_string(_rateSpawn) + " items a batch but only " +
                 std::to_string(unused.size()) + " spawn points; a batch makes one item per point");
  }
  for (int made = 0; made < count; ++made) {
    const int pick = Random::Range(0, static_cast<int>(unused.size()));
    MakeItem(&_spawnPointList[unused[pick]]);
    unused.erase(unused.begin() + pick);
  }
}

// Callers must have passed CanMakeBatch. The count goes up before the copy exists, and
// RemoveAnItem takes it down again.
void SpawnStarFish::MakeItem(const Vector3* point) {
  // 1. A copy under the spawner.
  _currentQuantity += 1;
  GameObject& copy = Instantiate(_starFishPrefaps->gameObject(), &transform());
  Item* item = copy.GetComponent<Item>();

  // 2. Where.
  const Vector3 origin = transform().position();
  if (point) {
    copy.transform().SetPosition(origin + *point);
  } else {
    // At least 1, so that Range has a value to give: a band of 0 or 1 puts the item at the
    // spawner's x, a band of 4 adds 0, 1, 2 or 3.
    const int band = std::max(1, _rangeSpawn);
    copy.transform().SetPosition({origin.x + static_cast<float>(Random::Range(0, band)), origin.y, origin.z});
  }

  // 3. Alive, and counted down when it ends.
  copy.SetActive(true);
  if (!item) return;
  // Joined before the movement starts, so an item that ends during it is already being counted.
  // The owner argument is what RemoveAnItem uses to leave both events.
  item->ItemGotEat.Add([this](Item* ended) { RemoveAnItem(ended); }, this);
  // Swept off without the event (the fury, the stun-all, a mine going off): counted down as it goes.
  Ref<SpawnStarFish> self = *this;
  // Items are children of the spawner and can be destroyed along with it, so this handler checks
  // that the spawner is still there before touching its count.
  item->ItemGone.Add(
      [self](Item* ended) {
        if (self && !self->gameObject().IsDestroyed()) self->RemoveAnItem(ended);
      },
      this);

  // 4. How it moves.
  switch (Type) {
    case MoveType::BalloonMove:
      if (_balloonPrefap) {
        GameObject& balloon = Instantiate(_balloonPrefap->gameObject(), &transform());
        balloon.SetActive(true);
        // The distance is settled here with one draw, while the two durations are handed on as a
        // range.
        if (auto* carrier = balloon.GetComponent<BalloonManager>())
          carrier->AddItem(*item, _timeFrom, _timeTo, Random::Range(_distanceFrom, _distanceTo));
      } else {
        Log::Warning("SpawnStarFish '" + name() + "' carries items by balloon but has no balloon");
      }
      break;
    case MoveType::MoveToBottom:
      item->MoveToBottomWithDuration(_timeFrom, _timeTo, Random::Range(_distanceFrom, _distanceTo));
      break;
    case MoveType::MoveToTop:
      item->MoveToTopWithDurationNDistance(_TimeDurationMin, _TimeDurationMax, _MoveDistanceMin, _MoveDistanceMax);
      break;
  }
}

// Leaves both events before counting, so an item that is eaten and later destroyed counts once: 3
// alive become 2, and its ItemGone no longer makes that 1.
void SpawnStarFish::RemoveAnItem(Item* item) {
  if (item) {
    item->ItemGotEat.RemoveOwner(this);
    item->ItemGone.RemoveOwner(this);
  }
  _currentQuantity -= 1;
  // Raised after the count is lowered, so a listener that answers with ManualSpawnItem is judged
  // by the new count.
  ItemQuantityChange(_currentQuantity);
}

}  // namespace murkwell
