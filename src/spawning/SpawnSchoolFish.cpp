#include "spawning/SpawnSchoolFish.h"

#include <string>

#include "creatures/Fish.h"
#include "creatures/SchoolFish.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(SpawnSchoolFish);

namespace {
// New schools appear a little to the right of the spawner.
constexpr float kSpawnOffsetX = 0.5f;
constexpr const char* kSchoolName = "SchoolFish";

bool StageHasEnded() {
  GameManager* manager = GameManager::Instance();
  return !manager || manager->IsGameEnd;
}
}  // namespace

void SpawnSchoolFish::DeclareFields(FieldVisitor& f) {
  f.Field("_fishPrefap", _fishPrefap);
  f.Field("_offsetRandomFrom", _offsetRandomFrom);
  f.Field("_offsetRandomTo", _offsetRandomTo);
  f.Field("_numberOfFishSchool", _numberOfFishSchool, Limits::AtLeast(0));
  f.Field("_rangeSpawn", _rangeSpawn, Limits::AtLeast(0));
  f.Field("_maxQuantity", _maxQuantity, Limits::AtLeast(0));
  f.Field("_rateSpawn", _rateSpawn, Limits::AtLeast(0));
  f.Field("_timeSpawn", _timeSpawn, Limits::AtLeast(0));
  f.Field("_shouldSpawnFirstTime", _shouldSpawnFirstTime);
  f.Field("UseBallanceList", UseBallanceList);
  f.Field("_listBalance", _listBalance);
}

void SpawnSchoolFish::Start() {
  // The template: authored, or the first child.
  if (!_fishPrefap && transform().childCount() > 0) _fishPrefap = &transform().GetChild(0).gameObject();
  if (_fishPrefap) {
    _fishPrefap->SetActive(false);
  } else {
    Log::Warning("SpawnSchoolFish '" + name() + "' has no fish template");
  }

  JoinPlayer();
  if (!_listBalance.empty()) _currentBalance = _listBalance.front();
  _currentQuantity = 0;
  _started = true;

  StartSchedule(_shouldSpawnFirstTime);
}

void SpawnSchoolFish::OnEnable() {
  // Only a spawner switched off and on again gets here after its start: it joins the player and
  // picks its waiting up again (deactivation stopped it).
  if (!_started) return;
  JoinPlayer();
  if (!_schedule.Running()) StartSchedule(false);
}

void SpawnSchoolFish::OnDisable() { LeavePlayer(); }

void SpawnSchoolFish::StartSchedule(bool firstTime) {
  if (!UseBallanceList) {
    _schedule = StartRoutine(SpawnSchoolFishes(firstTime ? 0.0f : _timeSpawn));
  } else if (firstTime) {
    spawnFishs();
  } else {
    _schedule = StartRoutine(ScheduleSpawn());
  }
}

void SpawnSchoolFish::JoinPlayer() {
  GameManager* manager = GameManager::Instance();
  PlayerController* player = manager ? manager->Player() : nullptr;
  if (!player) {
    Log::Warning("SpawnSchoolFish '" + name() + "' found no player: its balance row stays at the first");
    return;
  }
  LeavePlayer();
  _player = player;
  player->Uplevel.Add([this](FishSize size) { UpLevel(size); }, this);
}

void SpawnSchoolFish::LeavePlayer() {
  if (_player) _player->Uplevel.RemoveOwner(this);
  _player.reset();
}

void SpawnSchoolFish::UpLevel(FishSize nextFish) {
  const int row = ToInt(nextFish);
  if (row >= 0 && row < static_cast<int>(_listBalance.size())) _currentBalance = _listBalance[row];
}

void SpawnSchoolFish::spawnFishs() {
  if (!StageHasEnded())
    for (int made = 0; made < _currentBalance.RateSpawn; ++made) SpawnASchool();
  _schedule = StartRoutine(ScheduleSpawn());
}

Routine SpawnSchoolFish::ScheduleSpawn() {
  co_await Wait(_currentBalance.TimeSpawn);
  spawnFishs();
}

Routine SpawnSchoolFish::SpawnSchoolFishes(float duration) {
  // Each pass is one batch; the first may come at once (duration 0), the others every
  // _timeSpawn seconds. Even "at once" waits for the next frame.
  for (;;) {
    co_await Wait(duration);

    // The cap is tested once per batch, so a batch may take the count past _maxQuantity.
    if (!StageHasEnded() && _currentQuantity < _maxQuantity) {
      const int schools = duration == 0.0f ? 1 : Random::Range(0, _rateSpawn + 1);
      for (int made = 0; made < schools; ++made) SpawnASchool();
    }

    duration = _timeSpawn;
  }
}

void SpawnSchoolFish::SpawnASchool() {
  _currentQuantity += 1;

  // The school object stands at the world origin while its members are placed around it.
  GameObject& school = GameObject::Create(kSchoolName, &transform());
  SchoolFish& schoolFish = school.AddComponent<SchoolFish>();
  school.transform().SetPosition(Vector3{0, 0, 0});

  if (_fishPrefap) {
    for (int i = 0; i < _numberOfFishSchool; ++i) {
      GameObject& member = Instantiate(*_fishPrefap, &school.transform());
      member.SetActive(true);
      const float offsetX = Random::Range(_offsetRandomFrom, _offsetRandomTo);
      const float offsetY = Random::Range(_offsetRandomFrom, _offsetRandomTo);
      member.transform().SetPosition(school.transform().position() + Vector3{offsetX, offsetY, 0});
      if (Fish* fish = member.GetComponent<Fish>()) {
        schoolFish.ListFish.push_back(fish);
        Ref<SchoolFish> owner = &schoolFish;
        fish->FishDead.Add(
            [owner](Fish* dead, bool byPlayer) {
              if (owner) owner->Dead(dead, byPlayer);
            },
            &schoolFish);
        fish->ShouldFollow = true;
      }
    }
  }

  // The leader chooses its limits and first heading while the school is still at the origin.
  schoolFish.SetupSchoolFish();

  const Vector3 origin = transform().position();
  const int rise = Random::Range(0, _rangeSpawn);
  school.transform().SetPosition(Vector3{origin.x + kSpawnOffsetX, origin.y + static_cast<float>(rise), origin.z});
}

}  // namespace murkwell
