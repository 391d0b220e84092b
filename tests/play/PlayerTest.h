#pragma once
// A small stage for the player tests: the shared stage (stage/StageFixture.h: x -10..10, y -5..5),
// an effects component with a text template (so the player's short messages can be read back as
// labels), a main camera showing 10 units of height (75 pixels per unit on the 1334 x 750
// screen), and the player fish built in code: body, mouth, suction area and "yummy" bubble under
// a start point. Time runs at 60 frames a second.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "creatures/Fish.h"
#include "creatures/FishAnimator.h"
#include "creatures/FishEatArea.h"
#include "creatures/FollowTarget.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Trace.h"
#include "platform/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempAssets.h"
#include "platform/testing/TempStore.h"
#include "platform/ui/Label.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "play/PlayerEatControl.h"
#include "play/PlayerInhaleController.h"
#include "stage/StageFixture.h"
#include "services/SoundManager.h"
#include "ui/EffectManager.h"

namespace murkwell::playertest {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPixelsPerUnit = 75.0f;  // 750 pixels of screen height over 10 units

using teststage::SetRef;

// Animation states by name, for the player kinds 1 and 2 and for fish of kind 1.
inline std::shared_ptr<AnimatorController> States(const std::string& look, std::vector<std::string> names) {
  auto states = std::make_shared<AnimatorController>(look);
  for (const std::string& name : names) states->AddState(name, {look + "/" + name}, 10, true);
  return states;
}

struct PlayerSpec {
  int stage = 2;
  FishSize size = FishSize::Small;
  int index = 2;  // kind 2 may suck; kind 1 can't
  float maximumExperience = 100;
  bool dashOverWater = false;
  Vector3 startPoint{0, 0, 0};
  ControlType control = ControlType::Swipe;
};

class PlayerStage : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::Seed(7);
    for (const char* name : AudiosName::All) assets.AddSilentWav(std::string("Audios/") + name, 0.1);
    assets.AddFile("templates/Prefaps/EffectManager.json", R"({"components": [{"type": "EffectManager"}]})");
    assets.AddFile("templates/Prefaps/ParticleDashBackWater.json", R"({"name": "Splash"})");
    CommonDefine::setVibrate(true);
    SoundManager::Instance();
    h.Step();  // the sound pool is made on its first frame

    GameObject& cam = h.Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().orthographicSize = 5;
  }

  // The stage: the manager wakes with its markers, the player starts on the next frame.
  PlayerController& MakeStage(const PlayerSpec& spec = {}) {
    CommonDefine::SetCurrentStage(spec.stage);
    CommonDefine::SetControlType(spec.control);

    PlayerController* made = nullptr;
    GameManager& gm = teststage::MakeStageManager(h, {}, [&](GameManager& stage) {
      made = &MakePlayer(stage, spec);
    });
    manager = &gm;
    PlayerController& player = *made;

    // The HUD would hand over its text template on the first frame; the test stage has none.
    GameObject& text = h.Create("ScoreText");
    text.SetActive(false);
    scoreText = &text.AddComponent<Label>();
    if (gm.Effects()) gm.Effects()->SetScoreText(scoreText);

    Trace::ClearRecorded();
    h.Step();  // starts the manager and the player: the drop-in begins
    return player;
  }

  // The player fish under its start point, handed to the sleeping manager.
  PlayerController& MakePlayer(GameManager& gm, const PlayerSpec& spec) {
    GameObject& start = h.Create("StartPoint");
    start.transform().SetPosition(spec.startPoint);
    GameObject& go = h.Create("Player", &start.transform());
    go.SetTag("Player");
    go.AddComponent<SpriteRenderer>().SetColor({0.9f, 0.8f, 0.7f, 1});
    go.AddComponent<Animator>().SetController(
        States("Test/Player", {"Move_01", "Turn_01", "Eat_01", "Suck_01", "Move_02", "Turn_02", "Eat_02", "Suck_02"}));
    go.AddComponent<CircleCollider2D>().radius = 0.3f;
    PlayerController& player = go.AddComponent<PlayerController>();
    player._playerSize = spec.size;
    player._playerIndex = spec.index;
    player._maximumExperience = spec.maximumExperience;
    player.ShouldDashOverWater = spec.dashOverWater;

    GameObject& mouth = h.Create("Mouth", &go.transform());
    mouth.transform().SetLocalPosition({-0.4f, 0, 0});
    mouth.AddComponent<CircleCollider2D>().radius = 0.3f;
    mouth.AddComponent<PlayerEatControl>()._player = player;

    GameObject& suction = h.Create("Suction", &go.transform());
    suction.AddComponent<CircleCollider2D>().radius = 3.0f;
    player.PlayerInHale = suction.AddComponent<PlayerInhaleController>();

    // The bubble's follower needs its target before it wakes.
    GameObject& bubble = h.Create("Yummy", &go.transform());
    bubble.SetActive(false);
    bubble.transform().SetLocalPosition({0, 1, 0});
    bubble.AddComponent<FollowTarget>()._targetFollow = go.transform();
    for (const char* picture : {"Small", "Normal", "Big", "Monster"}) h.Create(picture, &bubble.transform());
    bubble.SetActive(true);

    SetRef(gm, "_playerController", &player);
    return player;
  }

  // The drop-in with the start's tutorial pause: 0.5 s + 1.5 s, then the landing step.
  void Land() { h.StepSeconds(2.0f + 2 * kFrame); }
  // Past the 0.9 s of protection after the landing.
  void LandAndProtect() { h.StepSeconds(2.9f + 2 * kFrame); }

  // A fish standing still, its body an edge across its centre.
  Fish& MakeFish(const std::string& name, FishSize size, Vector3 at) {
    GameObject& go = h.Create(name);
    go.SetTag("Fish");
    go.transform().SetPosition(at);
    go.AddComponent<SpriteRenderer>();
    go.AddComponent<Animator>().SetController(
        States("Test/Fish", {"Move_01", "Turn_01", "Eat_01", "Attack_01", "Defense_01", "BackToNormal_01"}));
    go.AddComponent<FishAnimator>();
    go.AddComponent<EdgeCollider2D>();
    Fish& fish = go.AddComponent<Fish>();
    fish._fishSize = size;
    fish._limitSpeedMove = {0, 0};
    fish._rangeTimeChangeDirection = {100, 100};
    fish.SetupForFish();
    return fish;
  }

  // A fish mouth of radius 0.5 on a child of the fish.
  FishEatArea& AddFishMouth(Fish& fish) {
    GameObject& go = h.Create("FishMouth", &fish.transform());
    go.AddComponent<CircleCollider2D>().radius = 0.5f;
    FishEatArea& mouth = go.AddComponent<FishEatArea>();
    mouth._fish = fish;
    return mouth;
  }

  // Screen pixels of a world point seen by the main camera.
  static Vector2 Screen(Vector3 world) {
    Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  static int SoundsNamed(const std::string& name) {
    int n = 0;
    for (const auto& record : Trace::Recorded("sound"))
      if (record.value("name", "") == name && !record.contains("stop")) ++n;
    return n;
  }
  static int Vibrations() { return static_cast<int>(Trace::Recorded("vibration").size()); }

  // The short messages the player showed (copies of the text template).
  std::vector<Label*> Messages(const std::string& text) const {
    std::vector<Label*> out;
    for (Label* label : FindObjectsOfType<Label>(true))
      if (label != scoreText && label->text == text) out.push_back(label);
    return out;
  }

  static float FacingSign(const PlayerController& p) { return p.transform().localScale().x > 0 ? 1.0f : -1.0f; }
  static std::string State(const PlayerController& p) {
    return p.gameObject().GetComponent<Animator>()->currentStateName();
  }

  TempStore store;
  TempAssets assets;
  Harness h;
  GameManager* manager = nullptr;
  Label* scoreText = nullptr;
};

}  // namespace murkwell::playertest
