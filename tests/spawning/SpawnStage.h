#pragma once
// A small stage for the spawner tests: four edge markers, an inactive player (only its growth
// event is used), and a GameManager with the spawners under test as its children. Written as a
// scene file into temporary assets and loaded the way the game loads its stages.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "creatures/Fish.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/data/AssetScenes.h"
#include "platform/data/Resources.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempAssets.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"

namespace murkwell::spawntest {

using nlohmann::json;

// One balance row as a file holds it.
inline json Row(int total, float time, float range, int rate) {
  return {{"TotalQuantity", total}, {"TimeSpawn", time}, {"RangeSpawn", range}, {"RateSpawn", rate}};
}

// An inactive fish template of the given size, with a sprite renderer whose sorting order the
// spawner sets.
inline json FishTemplate(const std::string& id, FishSize size) {
  return {{"id", id},
          {"name", id},
          {"tag", "Fish"},
          {"active", false},
          {"components",
           {{{"type", "SpriteRenderer"}},
            {{"type", "Fish"},
             {"_fishSize", ToInt(size)},
             {"_limitSpeedMove", {2, 1}},
             {"_rangeTimeChangeDirection", {1, 2}}}}}};
}

// A spawner object at `position` with one component and its children.
inline json Spawner(const std::string& name, std::vector<float> position, json component, json children) {
  return {{"name", name},
          {"transform", {{"position", position}}},
          {"components", json::array({component})},
          {"children", children}};
}

class SpawnStage {
 public:
  // Stage edges: x from -30 to 30, y from -10 to 10.
  static constexpr float kLeft = -30, kRight = 30, kBottom = -10, kTop = 10;

  explicit SpawnStage(json spawners, std::uint64_t seed = 7) {
    Random::Seed(seed);
    json objects = json::array({
        {{"id", "left"}, {"name", "Left"}, {"transform", {{"position", {kLeft, 0}}}}},
        {{"id", "right"}, {"name", "Right"}, {"transform", {{"position", {kRight, 0}}}}},
        {{"id", "top"}, {"name", "Top"}, {"transform", {{"position", {0, kTop}}}}},
        {{"id", "bottom"}, {"name", "Bottom"}, {"transform", {{"position", {0, kBottom}}}}},
        {{"id", "player"},
         {"name", "Player"},
         {"tag", "Player"},
         {"active", false},
         {"components", {{{"type", "PlayerController"}}}}},
        {{"name", "GameManager"},
         {"components",
          {{{"type", "GameManager"},
            {"_limitLeft", {{"ref", "left"}}},
            {"_limitRight", {{"ref", "right"}}},
            {"_limitTop", {{"ref", "top"}}},
            {"_limitBottom", {{"ref", "bottom"}}},
            {"_playerController", {{"ref", "player"}}}}}},
         {"children", spawners}},
    });
    assets.AddFile("scenes/SpawnStage.json", json{{"objects", objects}}.dump(2));
    InstallAssetScenes(h.engine());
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
  TempAssets assets;
  bool loaded = false;
};

}  // namespace murkwell::spawntest
