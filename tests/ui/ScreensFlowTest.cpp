// The title and the stage select as the player meets them: the locks and the blinking next stage,
// the reset that leaves the other mode alone, and a second touch during a fade.
#include <gtest/gtest.h>

#include "core/SceneTransition.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "services/AdsvertMachine.h"
#include "ui/BtnSelectLevel.h"
#include "ui/HudStage.h"
#include "ui/SelectManager.h"
#include "ui/TitleManager.h"

using namespace murkwell;
using namespace murkwell::hudtest;

namespace {

class ScreensFlowTest : public HudStage {
 protected:
  void SetUp() override {
    HudStage::SetUp();
    assets.AddFile("scenes/SelectScene.json", SourceAsset("scenes/SelectScene.json"));
    for (int n : {1, 9, 10}) {
      char name[64];
      std::snprintf(name, sizeof name, "templates/StageDescription/Select_Description_%02d.json", n);
      assets.AddFile(name, SourceAsset(name + std::string()));
    }
    for (int stage = 1; stage <= 10; ++stage) AddStage(stage);  // stage 11 has no scene yet
  }
  void TearDown() override { AdsvertMachine::Instance()->CurrentGameMode = GameMode::Normal; }

  SelectManager& OpenSelect() {
    EXPECT_TRUE(h.engine().LoadSceneNow("SelectScene"));
    h.Step();
    auto* select = FindObjectOfType<SelectManager>();
    EXPECT_NE(select, nullptr);
    return *select;
  }
  BtnSelectLevel* Button(int stage) {
    for (BtnSelectLevel* b : FindObjectsOfType<BtnSelectLevel>(true))
      if (b->_levelIndex == stage) return b;
    return nullptr;
  }
};

TEST_F(ScreensFlowTest, ClearedStagesAreMarkedTheNextBlinksAndTheRestAreLocked) {
  CommonDefine::SetUnlockedStage(9);
  SelectManager& select = OpenSelect();
  for (int stage = 1; stage <= 8; ++stage) EXPECT_EQ(Button(stage)->look(), BtnSelectLevel::Look::Cleared) << stage;
  EXPECT_EQ(Button(9)->look(), BtnSelectLevel::Look::Next);
  EXPECT_EQ(Button(10)->look(), BtnSelectLevel::Look::Locked);
  EXPECT_EQ(Button(11)->look(), BtnSelectLevel::Look::ComingSoon) << "no scene for stage 11 yet";
  EXPECT_FALSE(Button(10)->GetComponent<murkwell::Button>()->enabled()) << "a locked stage takes no touch";

  // The next stage blinks every 0.3 s.
  GameObject* mark = Button(9)->_spriteActive.get();
  ASSERT_NE(mark, nullptr);
  const bool first = mark->activeSelf();
  h.StepSeconds(0.31f);
  EXPECT_NE(mark->activeSelf(), first);
  h.StepSeconds(0.3f);
  EXPECT_EQ(mark->activeSelf(), first);

  // The first preview fish is lit (9 > 8), the second not.
  EXPECT_EQ(select._listMockFish[0]->color, Color::White());
  EXPECT_NE(select._listMockFish[1]->color, Color::White());

  // The popup opens by itself on stage 9 after 1.25 s.
  EXPECT_FALSE(select.PopupOpen());
  h.StepSeconds(0.7f);
  EXPECT_TRUE(select.PopupOpen());
  EXPECT_EQ(CommonDefine::GetCurrentStage(), 9);
  select.NextStageTouched();
  EXPECT_EQ(CommonDefine::GetCurrentStage(), 9) << "next stays on the unlocked stage";

  // The last page: stages not written yet are coming soon.
  select.NextPageTouched();
  select.NextPageTouched();
  h.Step();
  EXPECT_EQ(select.Page(), 2);
  EXPECT_EQ(Button(60)->look(), BtnSelectLevel::Look::ComingSoon);
}

TEST_F(ScreensFlowTest, ResettingSendsOnlyThisModeBackToStageOne) {
  CommonDefine::SetUnlockedStage(61);
  CommonDefine::SetUnlockStageAttackMode(7);
  CommonDefine::SetCurrentStage(61);
  CommonDefine::SetFoodBank(500);
  SelectManager& select = OpenSelect();
  EXPECT_TRUE(select._btnResetData->activeSelf());
  EXPECT_TRUE(select._lblCommingSoon->gameObject().activeSelf());
  EXPECT_FALSE(select._btnContinue->activeSelf());
  h.StepSeconds(1.5f);
  EXPECT_FALSE(select.PopupOpen()) << "no popup past the last stage";

  select.ResetDataTouched();
  select.AcceptResetTouched();
  select.AcceptResetTouched();  // a second touch during the fade
  EXPECT_EQ(CommonDefine::GetUnlockedStage(), 1);
  EXPECT_EQ(CommonDefine::GetUnlockStageAttackMode(), 7);
  EXPECT_EQ(CommonDefine::GetCurrentStage(), 61);
  EXPECT_EQ(CommonDefine::GetFoodBank(), 500);
  // The old screen is gone and a new one stands (a fresh object may reuse the old one's address).
  Ref<SelectManager> before = &select;
  ASSERT_TRUE(h.StepUntil([&] { return !before && FindObjectOfType<SelectManager>() != nullptr; }, 3))
      << "the screen reloads";
  h.Step();
  EXPECT_EQ(Button(1)->look(), BtnSelectLevel::Look::Next);
  EXPECT_EQ(Button(2)->look(), BtnSelectLevel::Look::Locked);
}

TEST_F(ScreensFlowTest, ASecondModeTouchDuringTheFadeIsIgnored) {
  h.engine().RegisterScene("SelectScene", [](Scene&) { GameObject::Create("SelectRoot"); });
  CommonDefine::SetUnlockedStage(5);
  CommonDefine::SetUnlockStageAttackMode(2);
  auto& title = h.Create("Title").AddComponent<TitleManager>();
  h.Step();
  title.StartGameTouched();
  EXPECT_TRUE(SceneTransition::Instance()->isFading());
  title.TimeAttackTouched();
  EXPECT_EQ(AdsvertMachine::Instance()->CurrentGameMode, GameMode::Normal);
  EXPECT_EQ(CommonDefine::GetCurrentStage(), 5);
  EXPECT_EQ(Analytics("Time_Attack_Touched"), 0);
}

}  // namespace
