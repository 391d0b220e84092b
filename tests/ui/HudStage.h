#pragma once
// The game scene as the player meets it: the authored "GameScene" with its HUD template and the
// authored "Data/HubData", copied into a temporary asset tree, over a small stage scene
// "Game_{stage}" built in code, holding the shared stage (stage/StageFixture.h) with a resting
// player fish. Time runs at 60 frames a second.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/render/Rect.h"
#include "platform/GameObject.h"
#include "platform/Trace.h"
#include "platform/testing/TraceQueries.h"
#include "platform/data/AssetScenes.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempAssets.h"
#include "platform/testing/TempStore.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "services/SoundManager.h"
#include "stage/StageFixture.h"
#include "ui/GameUIManager.h"

namespace murkwell::hudtest {

using namespace murkwell::traced;

constexpr float kFrame = 1.0f / 60.0f;

// An authored file of the source tree, as text.
inline std::string SourceAsset(const std::string& relativePath) {
  std::ifstream in(std::filesystem::path(MURKWELL_ASSETS_DIR) / relativePath);
  EXPECT_TRUE(in.good()) << "missing authored file assets/" << relativePath;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first object of that name in the subtree of `root` (itself included), active or not.
inline GameObject* Child(const GameObject& root, const std::string& name) {
  if (root.name() == name) return const_cast<GameObject*>(&root);
  for (auto& child : root.children())
    if (GameObject* found = Child(*child, name)) return found;
  return nullptr;
}

// The first object of that name anywhere in the loaded scenes, active or not.
inline GameObject* Named(const std::string& name) {
  GameObject* found = nullptr;
  Engine::Current().ForEachObject(true, [&](GameObject& go) {
    if (!found && go.name() == name) found = &go;
  });
  return found;
}

// Whether `inner` lies wholly inside `outer`, and a rectangle as text for a failure message.
inline bool Inside(const Rect& inner, const Rect& outer) {
  return inner.xMin() >= outer.xMin() && inner.xMax() <= outer.xMax() && inner.yMin() >= outer.yMin() &&
         inner.yMax() <= outer.yMax();
}

inline std::string Describe(const Rect& r) {
  return "[" + std::to_string(r.xMin()) + ".." + std::to_string(r.xMax()) + "] x [" + std::to_string(r.yMin()) +
         ".." + std::to_string(r.yMax()) + "]";
}

class HudStage : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : AudiosName::All) assets.AddSilentWav(std::string("Audios/") + name, 0.1);
    assets.AddFile("templates/Prefaps/EffectManager.json", R"({"components": [{"type": "EffectManager"}]})");
    assets.AddFile("templates/AutoInstantiate/LoadingManager.json", R"({"components": [{"type": "LoadingManager"}]})");
    assets.AddFile("templates/Prefaps/UI/GameHUD.json", SourceAsset("templates/Prefaps/UI/GameHUD.json"));
    // The end screens copy the effect bursts and open the rate-us popup.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(MURKWELL_ASSETS_DIR) / "templates/Prefaps/Effects"))
      assets.AddFile("templates/Prefaps/Effects/" + entry.path().filename().string(),
                     SourceAsset("templates/Prefaps/Effects/" + entry.path().filename().string()));
    if (std::filesystem::exists(std::filesystem::path(MURKWELL_ASSETS_DIR) / "templates/Prefaps/UI/RateUs.json"))
      assets.AddFile("templates/Prefaps/UI/RateUs.json", SourceAsset("templates/Prefaps/UI/RateUs.json"));
    for (const char* part : {"BonusCounter", "AttackCounter", "PowerButtons"})
      assets.AddFile(std::string("templates/Prefaps/UI/") + part + ".json",
                     SourceAsset(std::string("templates/Prefaps/UI/") + part + ".json"));
    assets.AddFile("scenes/GameScene.json", SourceAsset("scenes/GameScene.json"));
    assets.AddFile("scenes/GameScene_Attack.json", SourceAsset("scenes/GameScene_Attack.json"));
    assets.AddFile("data/Data/HubData.json", SourceAsset("data/Data/HubData.json"));
    InstallAssetScenes(h.engine());
    SoundManager::Instance();
    h.Step();  // the sound pool is made on the manager's first frame
  }

  // Registers the stage scene "Game_{stage}" (stage/StageFixture.h): the manager at the origin,
  // edges at x -20..20 and y -8..8, and a player fish at (3, 1) that stays where it is put.
  void AddStage(int stage) {
    teststage::RegisterStage(h, "Game_" + std::to_string(stage), {-20, 20, -8, 8},
                             [](GameManager& gm) { teststage::AddPlayer(gm, {{3, 1, 0}}); });
  }

  // Opens the game scene on stage `stage` and steps until the stage has found its HUD.
  GameUIManager& Open(int stage, const std::string& scene = "GameScene") {
    AddStage(stage);
    CommonDefine::SetCurrentStage(stage);
    Trace::ClearRecorded();
    EXPECT_TRUE(h.engine().LoadSceneNow(scene));
    hud = FindObjectOfType<GameUIManager>();
    EXPECT_NE(hud, nullptr);
    EXPECT_TRUE(h.StepUntil([] {
      auto* manager = FindObjectOfType<GameManager>();
      return manager && manager->UIManager();
    }, 1.0f)) << "the stage never found the HUD";
    gm = GameManager::Instance();
    player = gm ? gm->Player() : nullptr;
    return *hud;
  }

  TempStore store;
  TempAssets assets;
  Harness h;
  GameUIManager* hud = nullptr;
  GameManager* gm = nullptr;
  PlayerController* player = nullptr;
};

}  // namespace murkwell::hudtest
