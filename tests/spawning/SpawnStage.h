#pragma once
// A small stage for the spawner tests: the shared stage (stage/StageFixture.h) with edges at
// x -30..30 and y -10..10, an inactive player (only its growth event is used), and the spawners
// under test built in code as children of the GameManager. Registered as a scene and loaded the
// way the game loads its stages.

#include <string>
#include <vector>

#include "creatures/Fish.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/data/Resources.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempAssets.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "spawning/BalanceInfo.h"
#include "stage/StageFixture.h"

namespace murkwell::spawntest {

// One balance row.
inline BalanceInfo Row(int total, float time, float range, int rate) { return {total, time, range, rate}; }

// A spawner object under the manager at `position`; the test adds its component, then its
// templates (the order a stage file holds them in).
inline GameObject& Spawner(GameManager& manager, const std::string& name, Vector3 position) {
  GameObject& spawner = GameObject::Create(name, &manager.transform());
  spawner.transform().SetLocalPosition(position);
  return spawner;
}

// An inactive fish template of the given size under a spawner, with a sprite renderer whose
// sorting order the spawner sets.
inline Fish& FishTemplate(GameObject& spawner, const std::string& name, FishSize size) {
  GameObject& go = GameObject::Create(name, &spawner.transform());
  go.SetTag("Fish");
  go.SetActive(false);
  go.AddComponent<SpriteRenderer>();
  Fish& fish = go.AddComponent<Fish>();
  fish._fishSize = size;
  fish._limitSpeedMove = {2, 1};
  fish._rangeTimeChangeDirection = {1, 2};
  return fish;
}

class SpawnStage {
 public:
  // Stage edges: x from -30 to 30, y from -10 to 10.
  static constexpr float kLeft = -30, kRight = 30, kBottom = -10, kTop = 10;

  // `spawners` builds the spawners under the sleeping manager.
  explicit SpawnStage(const teststage::StageParts& spawners, std::uint64_t seed = 7) {
    Random::Seed(seed);
    teststage::RegisterStage(h, "SpawnStage", {kLeft, kRight, kBottom, kTop}, [spawners](GameManager& gm) {
      teststage::AddPlayer(gm, {.at = {0, 0, 0}, .resting = false, .awake = false});
      spawners(gm);
    });
    loaded = h.engine().LoadSceneNow("SpawnStage");
  }
  ~SpawnStage() {
    Time::SetTimeScale(1);
    Resources::Clear();
  }

  GameManager& manager() { return *GameManager::Instance(); }
  void Grow(FishSize size) { manager().Player()->Uplevel(size); }

  GameObject& Find(const std::string& name) {
    GameObject* found = h.engine().FindByName(name);
    if (!found) throw std::runtime_error("no object " + name);
    return *found;
  }
  // A spawner's authored child (its templates come first; copies are appended after them).
  GameObject& Child(const std::string& spawner, int index) {
    return Find(spawner).transform().GetChild(index).gameObject();
  }
  // The live fish under a spawner (its inactive templates left out).
  std::vector<Fish*> FishUnder(const std::string& spawner) {
    std::vector<Fish*> out;
    for (Fish* fish : Find(spawner).GetComponentsInChildren<Fish>(false))
      if (!fish->gameObject().IsDestroyed()) out.push_back(fish);
    return out;
  }
  int CountUnder(const std::string& spawner) { return static_cast<int>(FishUnder(spawner).size()); }

  // Steps until `seconds` of game time have passed since the stage was loaded.
  void StepTo(float seconds) {
    while (h.engine().time().time + 1e-6 < seconds) h.Step();
  }

  Harness h;
  TempAssets assets;  // no templates: the manager makes no effects
  bool loaded = false;
};

}  // namespace murkwell::spawntest
