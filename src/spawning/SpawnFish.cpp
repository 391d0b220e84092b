/*
 * Copies template fish in batches on a chain that keeps itself going: spawnFishs makes a batch and
 * starts ScheduleSpawn, which waits and calls spawnFishs again. The player's Uplevel event swaps
 * the balance row between batches. Start hides the templates, loads the first row and begins the
 * chain; OnDisable leaves the player, and OnEnable joins again.
 */
#include "spawning/SpawnFish.h"

#include <string>

#include "creatures/Fish.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(SpawnFish);

namespace {
// New fish appear a little to the right of the spawner.
constexpr float kSpawnOffsetX = 0.5f;
}  // namespace

void SpawnFish::DeclareFields(FieldVisitor& f) {
  f.Field("_fishPrefap", _fishPrefap);
  f.Field("_isRandomFish", _isRandomFish);
  f.Field("_listRandomFish", _listRandomFish);
  f.Field("_listBalance", _listBalance);
  f.Field("_shouldSpawnFromBegin", _shouldSpawnFromBegin);
}

void SpawnFish::Start() {
  _currentQuantity = 0;
  JoinPlayer();

  // The template: authored, or the first fish among the children, inactive ones included.
  if (!_fishPrefap) _fishPrefap = GetComponentInChildren<Fish>(true);
  if (_fishPrefap) {
    _fishPrefap->gameObject().SetActive(false);
  } else {
    Log::Warning("SpawnFish '" + name() + "' has no fish template");
  }
  for (auto& alternative : _listRandomFish)
    if (alternative) alternative->gameObject().SetActive(false);

  // Has to come before the first batch or wait, which read their numbers from the current row.
  // With an empty table the default row stays, whose rate of 0 makes no fish.
  UpdateCurrentBalanceInfo();
  _started = true;

  if (_shouldSpawnFromBegin) {
    spawnFishs();
  } else {
    _scheduleSpawn = StartRoutine(ScheduleSpawn());
  }
}

void SpawnFish::OnEnable() {
  // Only a spawner switched off and on again gets here after its start: it joins the player and
  // picks its waiting up again (deactivation stopped it).
  if (!_started) return;
  JoinPlayer();
  // The check keeps a single chain alive; a second one would release batches in parallel.
  if (!_scheduleSpawn.Running()) _scheduleSpawn = StartRoutine(ScheduleSpawn());
}

void SpawnFish::OnDisable() { LeavePlayer(); }

void SpawnFish::JoinPlayer() {
  GameManager* manager = GameManager::Instance();
  PlayerController* player = manager ? manager->Player() : nullptr;
  if (!player) {
    Log::Warning("SpawnFish '" + name() + "' found no player: its balance row stays at the first");
    return;
  }
  // Leaving first means that joining twice still leaves one subscription.
  LeavePlayer();
  _player = player;
  // The callback holds a bare pointer to this spawner; passing the spawner as owner lets
  // LeavePlayer remove it again.
  player->Uplevel.Add([this](FishSize size) { UpLevel(size); }, this);
}

void SpawnFish::LeavePlayer() {
  if (_player) _player->Uplevel.RemoveOwner(this);
  _player.reset();
}

void SpawnFish::UpLevel(FishSize nextFish) {
  const int row = ToInt(nextFish);
  // A size without a row keeps the current one: with two rows, value 2 leaves the row already in
  // force.
  if (row >= 0 && row < static_cast<int>(_listBalance.size())) _currentBalance = _listBalance[row];
}

void SpawnFish::UpdateCurrentBalanceInfo() {
  if (!_listBalance.empty()) _currentBalance = _listBalance.front();
}

void SpawnFish::spawnFishs() {
  GameManager* manager = GameManager::Instance();
  if (manager && !manager->IsGameEnd) {
    // One template for the whole batch.
    Fish* prefap = _fishPrefap.get();
    if (_isRandomFish) {
      if (_listRandomFish.empty()) {
        Log::Warning("SpawnFish '" + name() + "' should draw its fish but has no list; using its own template");
      } else {
        // A drawn entry may be an empty reference; the check below then skips the batch.
        prefap = _listRandomFish[Random::Range(0, static_cast<int>(_listRandomFish.size()))].get();
      }
    }

    if (!prefap) {
      if (_currentBalance.RateSpawn >= 1) Log::Warning("SpawnFish '" + name() + "' has no fish to copy");
    } else if (_currentBalance.RateSpawn >= 1) {
      const Vector3 origin = transform().position();
      // Both limits are tested before each fish: with 8 made, a total of 10 and a rate of 5, the
      // batch stops after 2.
      for (int made = 0; made < _currentBalance.RateSpawn && _currentQuantity < _currentBalance.TotalQuantity;
           ++made) {
        GameObject& copy = Instantiate(prefap->gameObject(), &transform());
        copy.SetActive(true);
        copy.transform().SetPosition(
            Vector3{origin.x + kSpawnOffsetX, origin.y + Random::Range(0.0f, _currentBalance.RangeSpawn), origin.z});
        if (Fish* fish = copy.GetComponent<Fish>()) {
          fish->SetupForFish();
          fish->SetSortingOder(manager->zOrder);
        }
        // The counter belongs to the manager and is shared by its spawners, so the next fish gets
        // a higher sorting number whichever of them makes it.
        manager->zOrder += 1;
        _currentQuantity += 1;
      }
    }
  }

  // Whatever happened, the next wait begins.
  _scheduleSpawn = StartRoutine(ScheduleSpawn());
}

Routine SpawnFish::ScheduleSpawn() {
  co_await Wait(_currentBalance.TimeSpawn);
  // The call does not nest deeper with each batch: spawnFishs starts a new routine and returns,
  // and this one ends.
  spawnFishs();
}

void SpawnFish::Fetch() { _fishPrefap = GetComponentInChildren<Fish>(false); }

}  // namespace murkwell

namespace murkwell {

// The stage manager's authoring aid lives with the spawners it asks.
void GameManager::FetchSpawnFishs() {
  // Inactive spawners are included, so one that is switched off gets its template too.
  for (SpawnFish* spawner : gameObject().GetComponentsInChildren<SpawnFish>(true)) spawner->Fetch();
}

}  // namespace murkwell
