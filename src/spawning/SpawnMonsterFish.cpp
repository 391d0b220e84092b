/*
 * Keeps a chain of monsters going in which a death brings the next one. Start settles the template
 * and runs FirstMonster; SpawnAMonsterFish makes a copy and joins its FishDead; OnMonsterFishDead
 * then arranges a delayed replacement or, while the stage has ended, hands over to
 * ReplaceAfterTheEnd, and both lead back to SpawnAMonsterFish. _currentQuantity is not lowered by
 * a death, so it counts monsters made, not monsters alive.
 */
#include "spawning/SpawnMonsterFish.h"

#include <string>

#include "core/AudiosName.h"
#include "creatures/Fish.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "play/GameManager.h"
#include "services/SoundManager.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(SpawnMonsterFish);

void SpawnMonsterFish::DeclareFields(FieldVisitor& f) {
  f.Field("_spawnPointList", _spawnPointList);
  f.Field("_monsterPrefaps", _monsterPrefaps);
  f.Field("WaitTimeSpawn", WaitTimeSpawn, Limits::AtLeast(0));
  f.Field("_rangeSpawnY", _rangeSpawnY, Limits::AtLeast(0));
  f.Field("_shouldSpawnFromStart", _shouldSpawnFromStart);
  f.Field("_maxQuantity", _maxQuantity, Limits::AtLeast(0));
}

void SpawnMonsterFish::Start() {
  // 1. The template: authored, or the first fish among the children.
  if (!_monsterPrefaps) _monsterPrefaps = GetComponentInChildren<Fish>(true);
  // A template on the spawner's own object is refused, because the SetActive(false) below would
  // switch off the spawner itself.
  if (!_monsterPrefaps || &_monsterPrefaps->gameObject() == &gameObject()) {
    _monsterPrefaps.reset();
    Log::Error("SpawnMonsterFish '" + name() + "' has no monster template (_monsterPrefaps, or a Fish child); it makes none");
    return;
  }
  _monsterPrefaps->gameObject().SetActive(false);
  _currentQuantity = 0;
  StartRoutine(FirstMonster());
}

Routine SpawnMonsterFish::FirstMonster() {
  // 2.-3. Wait if asked, then the end of the frame, then the first monster.
  if (!_shouldSpawnFromStart) co_await Wait(WaitTimeSpawn);
  co_await EndOfFrame();
  SpawnAMonsterFish();
}

void SpawnMonsterFish::SpawnAMonsterFish() {
  if (!_monsterPrefaps) return;
  // 1. The wave that announces it.
  SoundManager::Instance()->PlaySound(Random::Range(0, 2) == 0 ? AudiosName::SE_WAVE_1 : AudiosName::SE_WAVE_2, false);

  // 2. A copy that reports its death here.
  _currentQuantity += 1;
  GameObject& copy = Instantiate(_monsterPrefaps->gameObject());
  Fish* monster = copy.GetComponent<Fish>();
  if (monster) monster->FishDead.Add([this](Fish* dead, bool byPlayer) { OnMonsterFishDead(dead, byPlayer); }, this);

  // 3. Where it enters; without entry points it stays where the template stood.
  if (!_spawnPointList.empty()) {
    // Integer Range leaves out its upper end, so the index stays inside the list, and a
    // _rangeSpawnY of 3 lifts the monster by 0, 1 or 2. The point's own y is not used.
    const Vector3 point = _spawnPointList[Random::Range(0, static_cast<int>(_spawnPointList.size()))];
    const Vector3 origin = transform().position();
    copy.transform().SetPosition({origin.x + point.x,
                                  origin.y + static_cast<float>(Random::Range(0, _rangeSpawnY)),
                                  origin.z + point.z});
  }

  // 4.-6. Under the spawner, swimming towards the middle, announced at the screen edge.
  copy.SetActive(true);
  copy.transform().SetParent(&transform(), true);
  if (!monster) return;
  monster->ShouldFollow = false;
  monster->SetupForFish();
  if (GameManager* manager = GameManager::Instance()) manager->ShowMonsterWarning(copy.transform());
}

void SpawnMonsterFish::OnMonsterFishDead(Fish* fish, bool /*byPlayer*/) {
  if (fish) fish->FishDead.RemoveOwner(this);
  GameManager* manager = GameManager::Instance();
  // Tested before the cap, which is what lets a monster lost in a game over be replaced even at
  // the full count.
  if (manager && manager->IsGameEnd) {
    StartRoutine(ReplaceAfterTheEnd());
    return;
  }
  // With _maxQuantity 20, the death of the 19th monster brings the 20th; the death of the 20th
  // finds 20 >= 20 and the chain stops.
  if (_currentQuantity >= _maxQuantity) return;
  Tweens::CreateSequence()
      .AppendInterval(Random::Range(kReplaceLow, kReplaceHigh))
      .AppendCallback([this] { SpawnAMonsterFish(); })
      .SetTarget(this);
}

// Looks at once, then again after each wait, so the replacement can lag the return of play by up
// to kEndCheckSeconds. A missing GameManager also ends the waiting.
Routine SpawnMonsterFish::ReplaceAfterTheEnd() {
  for (;;) {
    GameManager* manager = GameManager::Instance();
    if (!manager || !manager->IsGameEnd) break;
    co_await Wait(kEndCheckSeconds);
  }
  SpawnAMonsterFish();
}

// The delayed replacement is a tween sequence, not a routine; it is found here by the target set
// in OnMonsterFishDead, so its callback does not fire on a disabled spawner.
void SpawnMonsterFish::OnDisable() { Tweens::Kill(this); }

}  // namespace murkwell
