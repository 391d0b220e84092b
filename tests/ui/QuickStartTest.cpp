#include <gtest/gtest.h>

#include "core/CommonDefine.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TraceQueries.h"
#include "platform/testing/TempStore.h"
#include "ui/QuickStart.h"

using namespace murkwell;

TEST(QuickStart, PlayStartsTheCurrentStageOnceAndHomeFadesToTheTitle) {
  // Declared before the harness, so it is destroyed after it.
  TempStore store;
  Harness h;
  h.engine().RegisterScene("GameScene", [](Scene&) { GameObject::Create("HudRoot"); });
  h.engine().RegisterScene("Title", [](Scene&) { GameObject::Create("TitleRoot"); });
  for (int stage = 1; stage <= CommonDefine::Max_Stage; ++stage)
    h.engine().RegisterScene("Game_" + std::to_string(stage), [](Scene&) {});
  CommonDefine::SetCurrentStage(61);  // every stage cleared: play the last one again
  auto& start = h.Create("QuickStart").AddComponent<QuickStart>();
  h.Step();
  EXPECT_EQ(traced::Music(), std::vector<std::string>{"Music_8"});
  start.PlayTouched();
  // No step runs between the two touches, so the second arrives before the scene has changed.
  start.PlayTouched();
  EXPECT_EQ(CommonDefine::GetCurrentStage(), 60);
  ASSERT_TRUE(h.StepUntil([&] { return h.engine().activeScene().name() == "GameScene"; }, 3.0f));

  auto& again = h.Create("QuickStart").AddComponent<QuickStart>();
  h.Step();
  // The record still holds the first screen's entry, so a restart would make it two.
  EXPECT_EQ(traced::Music().size(), 1u) << "the theme plays on";
  again.HomeTouched();
  ASSERT_TRUE(h.StepUntil([&] { return h.engine().activeScene().name() == "Title"; }, 3.0f));
}
