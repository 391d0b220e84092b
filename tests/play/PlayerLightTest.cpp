// The light of a dark stage swims with the player. The stage is opened through the game scene, as
// a player meets it, and the fish is steered with the keys while the camera follows: through the
// drop-in, a climb, two growth steps, a turn and a dash, the pool of light drawn on screen stays
// centred on the fish.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/CommonDefine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/data/AssetScenes.h"
#include "platform/data/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempStore.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"

using namespace murkwell;

namespace {

constexpr float kPixelsPerUnit = 75;  // 750 px over a view 10 units high
constexpr float kTolerance = 0.1f;    // units

const DrawnItem* Light(const Renderer& r) {
  for (const DrawnItem& d : r.lastFrame())
    if (d.label == "Darkness/Light") return &d;
  return nullptr;
}

class DarkStageLight : public ::testing::TestWithParam<int> {};

TEST_P(DarkStageLight, StaysCentredOnTheFishAsItSwimsGrowsTurnsAndDashes) {
  TempStore store;
  Harness h;
  Random::Seed(1234);
  CommonDefine::SetCurrentStage(GetParam());
  InstallAssetScenes(h.engine());
  ASSERT_TRUE(h.engine().LoadSceneNow("GameScene"));
  ASSERT_TRUE(h.StepUntil([] { return GameManager::InstanceIfAny() != nullptr; }, 3.0f));
  PlayerController* player = GameManager::Instance()->Player();
  ASSERT_NE(player, nullptr);

  float worst = 0;
  int seen = 0;
  auto check = [&](const char* when) {
    const DrawnItem* light = Light(*h.renderer());
    const Camera* cam = Camera::main();
    ASSERT_NE(light, nullptr) << when;
    ASSERT_NE(cam, nullptr);
    const Vector3 fish = cam->WorldToScreenPoint(player->transform().position());
    const float off = std::hypot(light->screenRect.center().x - fish.x, light->screenRect.center().y - fish.y) / kPixelsPerUnit;
    worst = std::max(worst, off);
    ++seen;
    EXPECT_LT(off, kTolerance) << when << ": light " << light->screenRect.center().x << "," << light->screenRect.center().y
                               << ", fish " << fish.x << "," << fish.y;
  };

  // The stage shows its light once it has opened; then the drop-in, then up and to the right
  // until the camera has to follow.
  ASSERT_TRUE(h.StepUntil([&] { return Light(*h.renderer()) != nullptr; }, 4.0f)) << "no light drawn";
  for (int i = 0; i < 90; ++i) {
    h.Step();
    check("dropping in");
  }
  h.KeyDown(Key::Up);
  h.KeyDown(Key::Right);
  for (int i = 0; i < 240; ++i) {
    if (i == 40) player->AddExperience(30);   // Normal
    if (i == 140) player->AddExperience(40);  // Big
    h.Step();
    check(i < 40 ? "swimming" : i < 140 ? "grown Normal" : "grown Big");
  }
  // Turn back down and to the left, and dash.
  h.KeyUp(Key::Up);
  h.KeyUp(Key::Right);
  h.KeyDown(Key::Down);
  h.KeyDown(Key::Left);
  for (int i = 0; i < 120; ++i) {
    if (i == 30) h.KeyPress(Key::Space);
    h.Step();
    check(i < 30 ? "turning" : "dashing");
  }
  EXPECT_GT(seen, 300);
  RecordProperty("worst_offset_units", std::to_string(worst));
  Time::SetTimeScale(1);
  Resources::Clear();
}

INSTANTIATE_TEST_SUITE_P(TwilightDeep, DarkStageLight, ::testing::Values(21, 25),
                         [](const auto& info) { return "Game_" + std::to_string(info.param); });

}  // namespace
