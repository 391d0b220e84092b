#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/LoadingManager.h"
#include "core/SceneTransition.h"
#include "platform/input/EventSystem.h"
#include "platform/testing/Harness.h"

using namespace murkwell;

namespace {

class Bare final : public PreparedScene {
 public:
  std::vector<std::unique_ptr<GameObject>> Build() override {
    std::vector<std::unique_ptr<GameObject>> roots;
    roots.push_back(GameObject::CreateDetached("SlowRoot"));
    return roots;
  }
};

class SceneFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::string name : {"First", "Second", "Third"})
      h.engine().RegisterScene(name, [name](Scene&) { GameObject::Create(name + "Root"); });
    h.engine().LoadSceneNow("First");
  }
  std::string Active() { return h.engine().activeScene().name(); }
  Harness h;
};

}  // namespace

TEST_F(SceneFlowTest, AFadeDarkensLoadsAndClearsInItsPassCounts) {
  SceneTransition* fade = SceneTransition::Instance();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->gameObject().scene(), &h.engine().persistentScene());
  fade->TransitionFade("Second", 0.2f);

  // One pass a frame. Darkening climbs from 0.01 by 0.02 / (0.2 x 2): 0.99 x 2D / s = 19.8, so
  // 20 rising passes. Clearing falls by 0.02 / (0.3 x 2) from the pass that turns at full black
  // (which already steps down from 0.999) to the pass that finds the alpha at or below 0 (which
  // still takes its step): 1 + 29 + 1 passes, the 0.999 x 3D / s = 29.97 of the fade's sum.
  int rising = 0, falling = 0, held = 0;
  float last = fade->currentAlpha();
  bool sawBlackHold = false;
  for (int frame = 0; frame < 200; ++frame) {
    h.Step();
    float now = fade->currentAlpha();
    if (now > last) ++rising;
    if (now < last) ++falling;
    if (now == last && fade->isHoldingBlack()) ++held;
    sawBlackHold |= fade->isHoldingBlack();
    last = now;
    if (!fade->isFading() && !fade->isHoldingBlack() && falling > 0) break;
  }
  EXPECT_EQ(rising, 20);
  EXPECT_EQ(falling, 31);
  EXPECT_TRUE(sawBlackHold) << "the screen is held black while the scene loads";
  EXPECT_LE(fade->currentAlpha(), 0.0f);
  EXPECT_EQ(Active(), "Second");
  EXPECT_NE(GameObject::Find("SecondRoot"), nullptr);
}

TEST_F(SceneFlowTest, ASecondFadeRestartsDarkeningAndOnlyItsSceneLoads) {
  auto& events = h.Create("EventSystem").AddComponent<EventSystem>();
  SceneTransition* fade = SceneTransition::Instance();
  fade->TransitionFade("Second", 0.2f);
  EXPECT_FALSE(events.enabled()) << "widget input stops during the fade";
  EXPECT_FALSE(EventSystem::InputAllowed());
  h.Step(10);
  float halfway = fade->currentAlpha();
  EXPECT_GT(halfway, 0.4f);
  fade->TransitionFade("Third", 0.2f);
  EXPECT_FLOAT_EQ(fade->currentAlpha(), 0.01f);
  h.StepUntil([&] { return Active() != "First"; }, 3.0f);
  EXPECT_EQ(Active(), "Third");
  h.StepSeconds(1.0f);
  EXPECT_EQ(GameObject::Find("SecondRoot"), nullptr);
  EXPECT_TRUE(EventSystem::InputAllowed()) << "the old scene's event system went with it";
}

TEST_F(SceneFlowTest, TheLoadingBarIsFullAfterATenthWhileALongLoadRunsOn) {
  std::atomic<bool> release{false};
  h.engine().SetSceneSource([&release](const std::string& name) -> std::shared_ptr<PreparedScene> {
    if (name != "Slow") return nullptr;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::make_shared<Bare>();
  });
  auto& holder = h.Create("LoadingManager");
  auto& bar = h.Create("Bar", &holder.transform()).AddComponent<Picture>();
  auto& loading = holder.AddComponent<LoadingManager>();
  loading.Fill = &bar;
  h.engine().DontDestroyOnLoad(holder);
  holder.SetActive(false);

  loading.StartLoadScene("Slow");
  EXPECT_TRUE(holder.activeSelf());
  EXPECT_EQ(bar.fillAmount, 0.0f);
  h.StepSeconds(0.1f);
  EXPECT_FLOAT_EQ(bar.fillAmount, 1.0f) << "full after 0.1 s whatever the load's own progress";
  h.StepSeconds(0.5f);
  EXPECT_TRUE(holder.activeSelf()) << "still showing: the scene isn't loaded";
  release = true;
  h.StepUntil([&] { return Active() == "Slow"; }, 5.0f);
  EXPECT_EQ(Active(), "Slow");
  h.Step(2);
  EXPECT_FALSE(holder.activeSelf());
}

TEST_F(SceneFlowTest, TheLoadingSceneOpensTheTitle) {
  h.engine().RegisterScene("LoadingScene", [](Scene&) {
    GameObject::Create("LoadingManager").AddComponent<LoadingManager>();
  });
  h.engine().RegisterScene("Title", [](Scene&) { GameObject::Create("TitleRoot"); });
  h.engine().LoadSceneNow("LoadingScene");
  h.StepUntil([&] { return Active() == "Title"; }, 2.0f);
  EXPECT_EQ(Active(), "Title");
  EXPECT_TRUE(h.log.Contains("Zentrik_Current Scene LoadingScene", LogLevel::Info));
}
