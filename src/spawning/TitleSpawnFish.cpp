/*
 * Adds fish to the title screen batch by batch. Start hides the template and runs the first batch
 * without a wait; from then on spawnFishs starts ScheduleSpawn, which waits and calls spawnFishs
 * again. _currentQuantity carries the total from batch to batch and is not lowered here.
 */
#include "spawning/TitleSpawnFish.h"

#include <string>

#include "creatures/Fish.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(TitleSpawnFish);

namespace {
// New fish appear a little to the right of the spawner.
constexpr float kSpawnOffsetX = 0.5f;

// A marker's world position; a missing marker reads as the world origin.
Vector3 MarkerPosition(const Ref<GameObject>& marker) {
  return marker ? marker->transform().position() : Vector3{0, 0, 0};
}
}  // namespace

void TitleSpawnFish::DeclareFields(FieldVisitor& f) {
  f.Field("_fishPrefap", _fishPrefap);
  f.Field("_totalQuantity", _totalQuantity, Limits::AtLeast(0));
  f.Field("_timeSpawn", _timeSpawn, Limits::AtLeast(0));
  f.Field("_rangeSpawn", _rangeSpawn);
  f.Field("_rateSpawn", _rateSpawn, Limits::AtLeast(0));
  f.Field("_limitLeft", _limitLeft);
  f.Field("_limitRight", _limitRight);
  f.Field("_limiTop", _limiTop);
  f.Field("_limitBottom", _limitBottom);
}

void TitleSpawnFish::Start() {
  _currentQuantity = 0;
  if (_fishPrefap) {
    _fishPrefap->gameObject().SetActive(false);
  } else {
    Log::Warning("TitleSpawnFish '" + name() + "' has no fish template");
  }
  // Missing markers do not stop the spawner: without _limitRight, for example, the right limit is
  // x = 0.
  if (!_limitLeft || !_limitRight || !_limiTop || !_limitBottom)
    Log::Warning("TitleSpawnFish '" + name() + "' misses a limit marker; the missing ones count as the origin");
  spawnFishs();
}

void TitleSpawnFish::spawnFishs() {
  if (_rateSpawn > 0 && _fishPrefap) {
    const Vector3 origin = transform().position();
    // Stored as low, then high: left and right, bottom and top. Read anew for each batch, so a
    // moved marker affects fish made later.
    const Vector2 limitHorizontal{MarkerPosition(_limitLeft).x, MarkerPosition(_limitRight).x};
    const Vector2 limitVertical{MarkerPosition(_limitBottom).y, MarkerPosition(_limiTop).y};
    // A fractional rate rounds up: 2.5 makes 3 (0, 1 and 2 are below it).
    for (int made = 0; _currentQuantity < _totalQuantity && _rateSpawn > static_cast<float>(made); ++made) {
      GameObject& copy = Instantiate(_fishPrefap->gameObject(), &transform());
      copy.SetActive(true);
      // The float form of Range gives fractional heights, not whole steps.
      copy.transform().SetPosition(Vector3{origin.x + kSpawnOffsetX, origin.y + Random::Range(0.0f, _rangeSpawn), origin.z});
      if (Fish* fish = copy.GetComponent<Fish>()) fish->SetupForTitleFish(Vector2{0, 0}, limitHorizontal, limitVertical);
      // Brings the loop's total test nearer its end: with _totalQuantity 10, 9 made and a rate of
      // 2.5, the batch stops after one fish.
      _currentQuantity += 1;
    }
  }

  // Outside the test above, so the waiting goes on even when a batch makes nothing.
  _scheduleSpawn = StartRoutine(ScheduleSpawn());
}

Routine TitleSpawnFish::ScheduleSpawn() {
  co_await Wait(_timeSpawn);
  spawnFishs();
}

}  // namespace murkwell
