/*
 * Releases jellyfish in batches of random size at random intervals. Start launches one endless
 * SpawnLoop, which waits, calls MakeBatch and draws the next wait; OnEnable launches it again
 * after a stop. If Start finds no template, _started stays false and neither of them begins a
 * loop.
 */
#include "spawning/SpawnJellyFish.h"

#include <algorithm>
#include <string>

#include "creatures/JellyFish.h"
#include "creatures/StageState.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(SpawnJellyFish);

void SpawnJellyFish::DeclareFields(FieldVisitor& f) {
  f.Field("_jellyFishPrefap", _jellyFishPrefap);
  f.Field("_distanceMove", _distanceMove);
  f.Field("_minTimeSpawn", _minTimeSpawn, Limits::AtLeast(0));
  f.Field("_maxTimeSpawn", _maxTimeSpawn, Limits::AtLeast(0));
  f.Field("_rangeSpawn", _rangeSpawn, Limits::AtLeast(0));
  f.Field("_rateSpawn", _rateSpawn, Limits::AtLeast(1));
}

void SpawnJellyFish::Start() {
  if (!_jellyFishPrefap) {
    Log::Error("SpawnJellyFish '" + name() + "' has no jellyfish template (_jellyFishPrefap); it releases none");
    return;
  }
  _jellyFishPrefap->SetActive(false);
  _started = true;
  _loop = StartRoutine(SpawnLoop(0));
}

void SpawnJellyFish::OnEnable() {
  // Switched off and on again: the waiting picks up again (deactivation stopped it).
  if (_started && !_loop.Running()) _loop = StartRoutine(SpawnLoop(Random::Range(_minTimeSpawn, _maxTimeSpawn)));
}

Routine SpawnJellyFish::SpawnLoop(float firstWait) {
  float wait = firstWait;
  for (;;) {
    co_await Wait(wait);
    const StageState* stage = StageState::Current();
    // The loop goes on waiting after the stage's end and only skips the batch. With no stage at
    // all, batches are still made.
    if (!stage || !stage->IsGameEnd) MakeBatch();
    wait = Random::Range(_minTimeSpawn, _maxTimeSpawn);
  }
}

void SpawnJellyFish::MakeBatch() {
  // The upper bound is left out of the draw, so a rate of 4 gives 1 to 3. A rate of 1 would leave
  // nothing to draw from and is handled apart.
  const int count = _rateSpawn <= 1 ? 1 : Random::Range(1, _rateSpawn);
  const Vector3 origin = transform().position();
  for (int i = 0; i < count; ++i) {
    GameObject& copy = Instantiate(*_jellyFishPrefap, &transform());
    copy.SetActive(true);
    // The offset is a whole number: a range of 5 gives 0 to 4. Raising the bound to at least 1
    // makes a range of 0 give offset 0.
    copy.transform().SetPosition(
        {origin.x + static_cast<float>(Random::Range(0, std::max(1, _rangeSpawn))), origin.y, origin.z});
    if (JellyFish* jelly = copy.GetComponent<JellyFish>())
      jelly->MoveToTopWithDuration(kRiseLow, kRiseHigh, _distanceMove);
  }
}

}  // namespace murkwell
