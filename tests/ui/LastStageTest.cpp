// The last authored stage is the end of the game: its clear screen has no next-stage button and
// leads back to the title, and the title never offers a stage past it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/SceneTransition.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/AuthoredStages.h"
#include "ui/HudStage.h"

using namespace murkwell;
using namespace murkwell::hudtest;

namespace {

class LastStageTest : public HudStage {
 protected:
  GameObject* NextButton() { return Child(*hud->GameClearCanvas, "NextButton"); }
  // The fade reads the next scene while the screen is dark; three seconds at most.
  bool StepUntilScene(const char* name) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (h.engine().activeScene().name() != name) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      h.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

TEST_F(LastStageTest, TheStagesThatExistEndAtTheFirstGap) {
  AddStage(1);
  AddStage(2);
  AddStage(4);  // stage 3 is missing: stage 4 can't be reached
  EXPECT_EQ(AuthoredStages::Last(), 2);
  EXPECT_EQ(AuthoredStages::Clamp(61), 2);
  EXPECT_EQ(AuthoredStages::Clamp(0), 1);
}

TEST_F(LastStageTest, ClearingAStageWithAnotherAfterItOffersTheNextStage) {
  AddStage(1);
  AddStage(3);
  Open(2);
  hud->ShowGameClear();
  ASSERT_NE(NextButton(), nullptr);
  EXPECT_TRUE(NextButton()->activeInHierarchy());
  hud->ContinueGameClearTouched();
  EXPECT_EQ(CommonDefine::GetCurrentStage(), 3);
}

TEST_F(LastStageTest, ClearingTheLastStageEndsTheGameOnTheTitle) {
  h.engine().RegisterScene("Title", [](Scene&) { GameObject::Create("TitleRoot"); });
  AddStage(1);
  Open(2);
  hud->ShowGameClear();
  ASSERT_NE(NextButton(), nullptr);
  EXPECT_FALSE(NextButton()->activeInHierarchy()) << "no next-stage button leading nowhere";

  Trace::ClearRecorded();
  hud->ContinueGameClearTouched();
  EXPECT_EQ(CommonDefine::GetCurrentStage(), 2) << "no stage 3 to move on to";
  EXPECT_EQ(Analytics("AllClear"), 1);
  ASSERT_TRUE(StepUntilScene("Title"));
}


}  // namespace
