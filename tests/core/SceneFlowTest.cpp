#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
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

// Holds a background read until the test opens it. Shared with the worker, so it outlives the
// test body; a read held longer than a few seconds goes on anyway, so a failed test can't leave
// the engine waiting for its worker forever.
class Gate {
 public:
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  void Pass() {
    std::unique_lock lock(mutex_);
    opened_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

class SceneFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::string name : {"First", "Second", "Third"})
      h.engine().RegisterScene(name, [name](Scene&) { GameObject::Create(name + "Root"); });
    h.engine().LoadSceneNow("First");
  }
  void TearDown() override { gate->Open(); }
  std::string Active() { return h.engine().activeScene().name(); }

  // "Slow" is read by the worker after `delay` and once the gate is open.
  void UseSlowSource(std::chrono::milliseconds delay = {}) {
    h.engine().SetSceneSource([gate = gate, delay](const std::string& name) -> std::shared_ptr<PreparedScene> {
      if (name != "Slow") return nullptr;
      std::this_thread::sleep_for(delay);
      gate->Pass();
      return std::make_shared<Bare>();
    });
  }
  // A hidden loading screen, kept across loads, with its bar.
  LoadingManager& MakeLoadingScreen() {
    auto& holder = h.Create("LoadingManager");
    auto& bar = h.Create("Bar", &holder.transform()).AddComponent<Picture>();
    auto& loading = holder.AddComponent<LoadingManager>();
    loading.Fill = &bar;
    h.engine().DontDestroyOnLoad(holder);
    holder.SetActive(false);
    return loading;
  }

  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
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
  ASSERT_TRUE(h.StepUntil([&] { return Active() != "First"; }, 3.0f));
  EXPECT_EQ(Active(), "Third");
  h.StepSeconds(1.0f);
  EXPECT_EQ(GameObject::Find("SecondRoot"), nullptr);
  EXPECT_TRUE(EventSystem::InputAllowed()) << "the old scene's event system went with it";
}

// Once with a read that takes as long as the worker is held (a window's real-time frames), once
// with a load paced to take a second of frames (a fixed-frame run): either way the bar fills in a
// tenth and the screen stays up until the scene is in.
TEST_F(SceneFlowTest, TheLoadingBarIsFullAfterATenthWhileALongLoadRunsOn) {
  for (bool pacedByFrames : {false, true}) {
    SCOPED_TRACE(pacedByFrames ? "paced by frames" : "paced by the worker");
    h.engine().LoadSceneNow("First");
    gate = std::make_shared<Gate>();
    UseSlowSource();
    if (pacedByFrames) {
      gate->Open();
      h.engine().PaceLoadsByFrames(60);
    } else {
      h.engine().PaceLoadsByWorker();
    }
    LoadingManager& loading = MakeLoadingScreen();
    GameObject& holder = loading.gameObject();
    Picture& bar = *loading.Fill;

    loading.StartLoadScene("Slow");
    EXPECT_TRUE(holder.activeSelf());
    EXPECT_EQ(bar.fillAmount, 0.0f);
    h.StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(bar.fillAmount, 1.0f) << "full after 0.1 s whatever the load's own progress";
    h.StepSeconds(0.5f);
    EXPECT_TRUE(holder.activeSelf()) << "still showing: the scene isn't loaded";
    EXPECT_NE(Active(), "Slow");
    gate->Open();
    ASSERT_TRUE(h.StepUntilRealTime([&] { return Active() == "Slow"; }, 5.0f)) << "the load never finished";
    h.Step(2);
    EXPECT_FALSE(holder.activeSelf());
    h.engine().Destroy(holder);
    h.Step();
  }
}

// A fixed-frame run is repeatable only if a slow disk or a busy machine can't move a load by a
// frame: the load's progress, frame by frame, is the same for a quick read and a slow one.
TEST_F(SceneFlowTest, AFramePacedLoadTakesItsFramesHoweverLongTheReadTakes) {
  gate->Open();
  auto progressByFrame = [&](std::chrono::milliseconds delay) {
    h.engine().LoadSceneNow("First");
    UseSlowSource(delay);
    auto op = h.engine().LoadSceneAsync("Slow");
    std::vector<float> seen;
    for (int frame = 0; frame < 10 && !op->isDone(); ++frame) {
      h.Step();
      seen.push_back(op->progress());
    }
    EXPECT_EQ(Active(), "Slow");
    return seen;
  };
  std::vector<float> quick = progressByFrame(std::chrono::milliseconds(0));
  std::vector<float> slow = progressByFrame(std::chrono::milliseconds(60));
  ASSERT_EQ(quick.size(), static_cast<std::size_t>(Engine::kPacedLoadFrames));
  EXPECT_EQ(quick, slow);
  EXPECT_FLOAT_EQ(quick.front(), 0.1f);
  EXPECT_FLOAT_EQ(quick.back(), 1.0f);
}

TEST_F(SceneFlowTest, TheLoadingSceneOpensTheTitle) {
  h.engine().RegisterScene("LoadingScene", [](Scene&) {
    GameObject::Create("LoadingManager").AddComponent<LoadingManager>();
  });
  h.engine().RegisterScene("Title", [](Scene&) { GameObject::Create("TitleRoot"); });
  h.engine().LoadSceneNow("LoadingScene");
  EXPECT_TRUE(h.StepUntil([&] { return Active() == "Title"; }, 2.0f));
  EXPECT_EQ(Active(), "Title");
  EXPECT_TRUE(h.log.Contains("Zentrik_Current Scene LoadingScene", LogLevel::Info));
}
