// The stage-clear and game-over screens as the player meets them in the authored HUD: what a
// clear stores, how the tally drains, the rank titles, and when a continue is offered.
#include <gtest/gtest.h>

#include "core/SceneTransition.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "services/AdsvertMachine.h"
#include "ui/GameClearUI.h"
#include "ui/GameOverUi.h"
#include "ui/HudStage.h"
#include "ui/RateUs.h"

using namespace murkwell;
using namespace murkwell::hudtest;

namespace {

class EndScreensTest : public HudStage {
 protected:
  void TearDown() override { AdsvertMachine::Instance()->CurrentGameMode = GameMode::Normal; }

  GameClearUI& Clear(int stage, GameMode mode = GameMode::Normal) {
    AdsvertMachine::Instance()->CurrentGameMode = mode;
    Open(stage, mode == GameMode::TimeAttack ? "GameScene_Attack" : "GameScene");
    gm->IsPlayingGame = true;
    gm->ShowGameClearLayout();
    h.Step();
    auto* screen = FindObjectOfType<GameClearUI>();
    EXPECT_NE(screen, nullptr);
    return *screen;
  }
  GameOverUi& Over() {
    gm->IsPlayingGame = true;
    gm->GameOver();
    h.Step();
    return *FindObjectOfType<GameOverUi>();
  }
  bool Shown(const char* parent, const char* name) { return Child(*Named(parent), name)->activeInHierarchy(); }
};

// --- progress ---------------------------------------------------------------------------------

struct ProgressCase {
  GameMode mode;
  int stage, unlockedBefore, unlockedAfter;
};

class ClearProgress : public EndScreensTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ClearProgress, OnlyTheNextStageToPlayOpensOneMore) {
  const ProgressCase c = GetParam();
  const bool attack = c.mode == GameMode::TimeAttack;
  CommonDefine::SetUnlockedStage(attack ? 9 : c.unlockedBefore);
  CommonDefine::SetUnlockStageAttackMode(attack ? c.unlockedBefore : 9);
  Clear(c.stage, c.mode);
  EXPECT_EQ(attack ? CommonDefine::GetUnlockStageAttackMode() : CommonDefine::GetUnlockedStage(), c.unlockedAfter);
  EXPECT_EQ(attack ? CommonDefine::GetUnlockedStage() : CommonDefine::GetUnlockStageAttackMode(), 9)
      << "the other mode's progress is its own";
}

INSTANTIATE_TEST_SUITE_P(Stages, ClearProgress,
                         ::testing::Values(ProgressCase{GameMode::Normal, 5, 5, 6}, ProgressCase{GameMode::Normal, 3, 6, 6},
                                           ProgressCase{GameMode::Normal, 60, 60, 61},
                                           ProgressCase{GameMode::TimeAttack, 5, 5, 6},
                                           ProgressCase{GameMode::TimeAttack, 2, 5, 5}));

TEST_F(EndScreensTest, TheFoodBankIsStoredAtOnceAndCountedUpOnScreen) {
  CommonDefine::SetFoodBank(100);
  AddStage(1);
  AddStage(3);  // a stage after this one: the next-stage button is offered
  Open(2);
  for (int i = 0; i < 7; ++i) gm->CountFish(FishSize::Small);
  gm->AddPearl(false);
  gm->IsPlayingGame = true;
  gm->ShowGameClearLayout();
  h.Step();
  EXPECT_EQ(CommonDefine::GetFoodBank(), 108) << "stored before any animation";
  GameClearUI& screen = *FindObjectOfType<GameClearUI>();
  EXPECT_EQ(screen.FoodBankShown(), 100);
  ASSERT_TRUE(h.StepUntil([&] { return screen.Tallying(); }, 12)) << "the chomps never ended";
  EXPECT_TRUE(Shown("GameClearCanvas", "NextButton")) << "the buttons come back after the chomps";
  ASSERT_TRUE(h.StepUntil([&] { return screen.FoodBankShown() == 108; }, 2));
  EXPECT_EQ(Child(*Named("GameClearCanvas"), "FoodBank")->GetComponent<Label>()->text, "Food Bank: 108");
  EXPECT_EQ(screen.Remaining(GameClearUI::Small), 0);
}

TEST_F(EndScreensTest, StageSixtyLeadsToTheAllClearedPanelAndStays) {
  CommonDefine::SetUnlockedStage(60);
  GameClearUI& screen = Clear(60);
  EXPECT_EQ(CommonDefine::GetUnlockedStage(), 61);
  screen.ContinueGameClearTouched();
  EXPECT_TRUE(Child(*Named("GameClearCanvas"), "AllCleared")->activeSelf());
  EXPECT_FALSE(Child(*Named("GameClearCanvas"), "Normal")->activeSelf());
  EXPECT_EQ(CommonDefine::GetCurrentStage(), 60);
  EXPECT_FALSE(SceneTransition::Instance()->isFading());
}

// --- the tally --------------------------------------------------------------------------------

struct TallyCase {
  int small, big;
  int smallStep, bigStep;
};

class TallySteps : public EndScreensTest, public ::testing::WithParamInterface<TallyCase> {};

TEST_P(TallySteps, EachKindDrainsInAboutTwentySteps) {
  const TallyCase c = GetParam();
  AddStage(2);
  Open(2);
  for (int i = 0; i < c.small; ++i) gm->CountFish(FishSize::Small);
  for (int i = 0; i < c.big; ++i) gm->CountFish(FishSize::Big);
  gm->IsPlayingGame = true;
  gm->ShowGameClearLayout();
  h.Step();
  GameClearUI& screen = *FindObjectOfType<GameClearUI>();
  EXPECT_EQ(screen.StepSize(GameClearUI::Small), c.smallStep);
  EXPECT_EQ(screen.StepSize(GameClearUI::Big), c.bigStep);
  EXPECT_EQ(screen.StepSize(GameClearUI::PearlWhite), c.bigStep) << "pearls drain with the big-fish step";
  ASSERT_TRUE(h.StepUntil([&] { return screen.Tallying(); }, 12));
  ASSERT_TRUE(h.StepUntil([&] { return screen.Remaining(GameClearUI::Small) < c.small; }, 1));
  EXPECT_EQ(screen.Remaining(GameClearUI::Small), c.small - c.smallStep);
}

// 7 x 0.05 = 0.35 -> 1; 50 x 0.05 = 2.5 -> 2 (half to even); 30 -> 1.5 -> 2; 70 -> 3.5 -> 4.
INSTANTIATE_TEST_SUITE_P(Counts, TallySteps,
                         ::testing::Values(TallyCase{7, 0, 1, 1}, TallyCase{50, 0, 2, 1}, TallyCase{30, 70, 2, 4}));

// --- ranks ------------------------------------------------------------------------------------

TEST(RankTitles, ChangeAtTheirBorders) {
  const std::pair<int, const char*> cases[] = {
      {1, "Newbie Nibbler"},        {3, "Newbie Nibbler"},       {4, "Bottom Feeder"},
      {8, "Bottom Feeder"},         {9, "Minnow Muncher"},       {10, "Minnow Muncher"},
      {11, "Guppie Guzzler"},       {21, "Plankton Polisher"},   {22, "Hungry Hunter"},
      {29, "Cod Cruncher"},         {40, "Flouder Pounder"},     {41, "Persistent Predator"},
      {47, "Greedy Gobbler"},       {55, "Greedy Gobbler"},      {56, "Cuttlefish Consumer"},
      {60, "Cuttlefish Consumer"},  {61, "Newbie Nibbler"},
  };
  for (auto [stage, title] : cases) EXPECT_EQ(GameClearUI::RankTitle(stage), title) << "stage " << stage;
  EXPECT_EQ(GameClearUI::ClockText(3725), "Time Attack Clock: 1:02:05");
}

// --- game over --------------------------------------------------------------------------------

TEST_F(EndScreensTest, TheContinueIsOfferedOnceWithTheRetryHeldBack) {
  Open(2);
  GameOverUi& screen = Over();
  EXPECT_TRUE(screen.ContinueOffered());
  EXPECT_EQ(Child(*Named("GameOverCanvas"), "ContinueLeftText")->GetComponent<Label>()->text, "Continue Left: 1");
  EXPECT_FALSE(Child(*Named("GameOverCanvas"), "RetryButton")->activeSelf());
  h.StepSeconds(4.8f);
  EXPECT_FALSE(Child(*Named("GameOverCanvas"), "RetryButton")->activeSelf());
  h.StepSeconds(0.3f);
  EXPECT_TRUE(Shown("GameOverCanvas", "RetryButton"));
  EXPECT_TRUE(Shown("GameOverCanvas", "ContinueButton"));

  Child(*Named("GameOverCanvas"), "ContinueButton")->GetComponent<Button>()->Click();
  h.StepSeconds(0.5f);
  ASSERT_FALSE(gm->IsGameEnd) << "the continue revived the player";
  Over();
  EXPECT_FALSE(screen.ContinueOffered());
  EXPECT_EQ(Child(*Named("GameOverCanvas"), "ContinueLeftText")->GetComponent<Label>()->text, "Continue Left: 0");
  h.StepSeconds(4.5f);  // the letters take 4.1 s
  EXPECT_FALSE(Shown("GameOverCanvas", "ContinueButton"));
  EXPECT_TRUE(Shown("GameOverCanvas", "RetryButton"));
}

TEST_F(EndScreensTest, ABonusStageNeverOffersAContinue) {
  Open(4);
  GameOverUi& screen = Over();
  EXPECT_FALSE(screen.ContinueOffered());
  h.StepSeconds(4.5f);  // the letters take 4.1 s
  EXPECT_FALSE(Shown("GameOverCanvas", "ContinueButton"));
  EXPECT_FALSE(Child(*Named("GameOverCanvas"), "ContinueLeftText")->activeSelf());
  EXPECT_TRUE(Shown("GameOverCanvas", "RetryButton"));
}

TEST_F(EndScreensTest, TheScoreLabelShowsTheFinalScoreWhenAScreenOpens) {
  Open(2);
  gm->AddScore(FishSize::Big);  // its pop-up is still in the air
  gm->IsPlayingGame = true;
  gm->ShowGameClearLayout();
  EXPECT_EQ(Named("LabelScore")->GetComponent<Label>()->text, std::to_string(gm->GetScore()));
  const std::vector<std::string> music = Music();
  EXPECT_EQ(Sounds("SE_Clear").size(), 0u);
  h.Step();
  EXPECT_EQ(Sounds("SE_Clear").size(), 1u);
}

}  // namespace

namespace {

// --- rate-us ----------------------------------------------------------------------------------

struct RateCase {
  int stage;
  bool flag;
  bool shown;
};

class RateUsAfterClear : public EndScreensTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateUsAfterClear, AsksOnlyAfterEveryThirdStageUntilRated) {
  const RateCase c = GetParam();
  CommonDefine::SetShouldRecommendRate(c.flag);
  GameClearUI& screen = Clear(c.stage);
  ASSERT_TRUE(h.StepUntil([&] { return screen.Tallying(); }, 12));
  h.Step();
  EXPECT_EQ(FindObjectOfType<RateUsController>() != nullptr, c.shown) << "stage " << c.stage;
}

INSTANTIATE_TEST_SUITE_P(Stages, RateUsAfterClear,
                         ::testing::Values(RateCase{3, true, true}, RateCase{6, true, true}, RateCase{4, true, false},
                                           RateCase{5, true, false}, RateCase{6, false, false}));

TEST_F(EndScreensTest, RatingStopsTheAskingAndCancelKeepsIt) {
  GameClearUI& screen = Clear(3);
  ASSERT_TRUE(h.StepUntil([&] { return screen.Tallying(); }, 12));
  h.Step();
  auto* popup = FindObjectOfType<RateUsController>();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->BtnCancel->activeSelf()) << "cancel waits three seconds";
  h.StepSeconds(3.1f);
  EXPECT_TRUE(popup->BtnCancel->activeSelf());
  popup->CancelTouched();
  EXPECT_TRUE(CommonDefine::ShouldRecommendRate());

  Trace::ClearRecorded();
  popup->gameObject().SetActive(true);
  popup->RateTouched();
  EXPECT_FALSE(CommonDefine::ShouldRecommendRate());
  EXPECT_FALSE(popup->gameObject().activeSelf());
}

}  // namespace
