#pragma once
// A small stage for the fish tests: the shared stage of stage/StageFixture.h (x -10..10,
// y -5..5, middle line at 0), the sound manager with the clips the fish play, and fish, mouths,
// reaction areas and a player built in code. Time runs at 60 frames a second.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "creatures/Fish.h"
#include "creatures/FishAnimator.h"
#include "creatures/FishEatArea.h"
#include "creatures/FishSafeArea.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Trace.h"
#include "platform/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempAssets.h"
#include "platform/testing/TempStore.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "services/SoundManager.h"
#include "stage/StageFixture.h"

namespace murkwell::fishtest {

// The states every fish kind may play, for kind 1.
inline std::shared_ptr<AnimatorController> FishStates() {
  auto states = std::make_shared<AnimatorController>("Test/Fish");
  for (const char* name : {"Move_01", "Turn_01", "Eat_01", "Attack_01", "Defense_01", "BackToNormal_01"})
    states->AddState(name, {std::string("Test/Fish/") + name}, 10, true);
  return states;
}

struct FishKind {
  FishSize size = FishSize::Small;
  Vector3 at{0, 0, 0};
  Vector2 limitSpeedMove{4, 1};
  // Long enough that no wander decision comes during a test unless it asks for one.
  Vector2 rangeTimeChange{100, 100};
};

class FishStage : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::Seed(20240611);
    for (const char* name : {"SE_InkSquirt", "SE_FishShrink", "SE_Eat_Normal", "SE_SchoolEat"})
      assets.AddSilentWav(std::string("Audios/") + name, 0.2);
    SoundManager::Instance();

    // The manager wakes with its markers already in place.
    manager = &teststage::MakeStageManager(h);

    h.Step();  // the sound pool and the manager's start
    manager->IsPlayingGame = true;
    Trace::ClearRecorded();
  }

  // A fish with a sprite renderer (so it turns), a fish animator and an edge body.
  Fish& MakeFish(const std::string& name, const FishKind& kind = {}) {
    GameObject& go = h.Create(name);
    go.SetTag("Fish");
    go.transform().SetPosition(kind.at);
    go.AddComponent<SpriteRenderer>();
    go.AddComponent<Animator>().SetController(FishStates());
    go.AddComponent<FishAnimator>();
    go.AddComponent<EdgeCollider2D>();
    Fish& fish = go.AddComponent<Fish>();
    fish._fishSize = kind.size;
    fish._limitSpeedMove = kind.limitSpeedMove;
    fish._rangeTimeChangeDirection = kind.rangeTimeChange;
    return fish;
  }

  // A fish standing still: set up, then held at zero velocity.
  Fish& StillFish(const std::string& name, FishSize size, Vector3 at) {
    Fish& fish = MakeFish(name, {size, at, {0, 0}, {100, 100}});
    fish.SetupForFish();
    return fish;
  }

  // A mouth of radius 0.5 on a child of the fish.
  FishEatArea& AddMouth(Fish& fish) {
    GameObject& go = h.Create("Mouth", &fish.transform());
    go.AddComponent<CircleCollider2D>().radius = 0.5f;
    FishEatArea& mouth = go.AddComponent<FishEatArea>();
    mouth._fish = fish;
    return mouth;
  }

  // A reaction area: a circle of radius 2 and the spiky polygon, on a child of the fish.
  FishSafeArea& AddSafeArea(Fish& fish, FishSafeArea::Reaction reaction) {
    GameObject& go = h.Create("SafeArea", &fish.transform());
    go.SetActive(false);
    go.AddComponent<CircleCollider2D>().radius = 2.0f;
    go.AddComponent<PolygonCollider2D>().points = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    FishSafeArea& area = go.AddComponent<FishSafeArea>();
    area._fish = fish;
    area.fishReact = reaction;
    go.SetActive(true);
    return area;
  }

  // The player as the fish see it: tagged "Player" with a round body. Its controller is off, so
  // it stays where the test puts it.
  PlayerController& MakePlayer(FishSize size, Vector3 at) {
    GameObject& go = h.Create("Player");
    go.SetTag("Player");
    go.transform().SetPosition(at);
    go.AddComponent<CircleCollider2D>().radius = 0.3f;
    auto controller = std::make_unique<PlayerController>();
    controller->SetEnabled(false);
    controller->_playerSize = size;
    return static_cast<PlayerController&>(go.AddComponent(std::move(controller)));
  }

  static std::string State(const Fish& fish) {
    return fish.gameObject().GetComponent<Animator>()->currentStateName();
  }
  static float FacingSign(const Fish& fish) { return fish.transform().localScale().x > 0 ? 1.0f : -1.0f; }
  static int SoundsNamed(const std::string& name) {
    int n = 0;
    for (const auto& record : Trace::Recorded("sound"))
      if (record.value("name", "") == name && !record.contains("stop")) ++n;
    return n;
  }
  void Seconds(float seconds) { h.StepSeconds(seconds); }

  TempStore store;
  TempAssets assets;
  Harness h;
  GameManager* manager = nullptr;
};

}  // namespace murkwell::fishtest
