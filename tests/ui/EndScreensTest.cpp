// The stage-clear and game-over screens as the player meets them in the authored HUD: what a
// clear stores, how the tally drains, the rank titles, and when a continue is offered.
#include <gtest/gtest.h>

#include <cmath>

#include "core/SceneTransition.h"
#include "platform/Time.h"
#include "platform/device/HeadlessDevice.h"
#include "platform/device/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "play/CounterAttackMode.h"
#include "services/AdsvertMachine.h"
#include "ui/GameClearUI.h"
#include "ui/GameOverUi.h"
#include "ui/HudStage.h"
#include "ui/RateUs.h"

using namespace murkwell;
using namespace murkwell::hudtest;

namespace {

// Fixture that plays an opened stage to its end through the game manager and hands back the screen
// that results. The order of calls matters: the game mode is set before the scene opens, the stage
// is marked as being played before it is cleared or lost, and one step runs before the screen is
// looked up. The screens are then read through the HUD's named objects as well as through their
// own components.
class EndScreensTest : public HudStage {
 protected:
  // The mode is held by a singleton rather than by the fixture, so a time-attack test would
  // otherwise leave its mode set for whichever test runs next.
  void TearDown() override { AdsvertMachine::Instance()->CurrentGameMode = GameMode::Normal; }

  // Opens the stage in the scene that belongs to the mode, clears it and returns the screen.
  // Anything a test wants in place beforehand, such as progress, carried time or extra stages,
  // must be set before this call.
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
  // Ends the run in the scene that is already open, so Open has to come first. It can be called
  // again in the same scene once a continue has revived the player.
  GameOverUi& Over() {
    gm->IsPlayingGame = true;
    gm->GameOver();
    h.Step();
    return *FindObjectOfType<GameOverUi>();
  }
  // Asks about the whole chain of parents: an object that is switched on under a hidden panel
  // counts as not shown. The tests that call activeSelf look at the object's own switch alone.
  bool Shown(const char* parent, const char* name) { return Child(*Named(parent), name)->activeInHierarchy(); }
};

// --- progress ---------------------------------------------------------------------------------

struct ProgressCase {
  GameMode mode;
  // Both unlocked values belong to the counter of the case's own mode; the other mode's counter is
  // fixed by the test.
  int stage, unlockedBefore, unlockedAfter;
};

class ClearProgress : public EndScreensTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ClearProgress, OnlyTheNextStageToPlayOpensOneMore) {
  const ProgressCase c = GetParam();
  const bool attack = c.mode == GameMode::TimeAttack;
  // The other mode's counter starts at 9, a number that no case uses as a stage or an expected
  // result, so a clear written to the wrong counter shows up in either check.
  CommonDefine::SetUnlockedStage(attack ? 9 : c.unlockedBefore);
  CommonDefine::SetUnlockStageAttackMode(attack ? c.unlockedBefore : 9);
  Clear(c.stage, c.mode);
  EXPECT_EQ(attack ? CommonDefine::GetUnlockStageAttackMode() : CommonDefine::GetUnlockedStage(), c.unlockedAfter);
  EXPECT_EQ(attack ? CommonDefine::GetUnlockedStage() : CommonDefine::GetUnlockStageAttackMode(), 9)
      << "the other mode's progress is its own";
}

// Clearing stage 5 with 5 unlocked gives 6, while replaying stage 3 with 6 unlocked leaves 6.
// Clearing stage 60 still moves the counter on, to 61.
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
  // Seven small fish and one pearl add 8 to the bank of 100, hence the 108 expected below.
  for (int i = 0; i < 7; ++i) gm->CountFish(FishSize::Small);
  gm->AddPearl(false);
  gm->IsPlayingGame = true;
  gm->ShowGameClearLayout();
  h.Step();
  EXPECT_EQ(CommonDefine::GetFoodBank(), 108) << "stored before any animation";
  GameClearUI& screen = *FindObjectOfType<GameClearUI>();
  // The stored bank is already 108 here, but the screen still shows the old 100 and has to count
  // up to the new total.
  EXPECT_EQ(screen.FoodBankShown(), 100);
  ASSERT_TRUE(h.StepUntil([&] { return screen.Tallying(); }, 12)) << "the chomps never ended";
  EXPECT_TRUE(Shown("GameClearCanvas", "NextButton")) << "the buttons come back after the chomps";
  ASSERT_TRUE(h.StepUntil([&] { return screen.FoodBankShown() == 108; }, 2));
  EXPECT_EQ(Child(*Named("GameClearCanvas"), "FoodBank")->GetComponent<Label>()->text, "Food Bank: 108");
  EXPECT_EQ(screen.Remaining(GameClearUI::Small), 0);
}

TEST_F(EndScreensTest, TheClearScreenSharesOneScreenshotWithItsMessage) {
  AddStage(3);
  GameClearUI& screen = Clear(2);
  ASSERT_TRUE(h.StepUntil([&] { return screen.Tallying(); }, 12));
  Button* share = Child(*Named("GameClearCanvas"), "ShareButton")->GetComponent<Button>();
  ASSERT_TRUE(share->gameObject().activeInHierarchy()) << "the share button comes back with the others";
  share->Click();
  share->Click();  // a second touch while the first share is under way
  // Gives the share time to finish, so that a second one started by the extra click would be in
  // the list when it is counted.
  h.StepSeconds(1.5f);
  HeadlessDevice* device = InstalledHeadlessDevice();
  ASSERT_NE(device, nullptr);
  // An assertion rather than an expectation, because the lines below index the first entry.
  ASSERT_EQ(device->shares.size(), 1u);
  EXPECT_EQ(device->shares[0].png.filename(), "screenshot.png");
  EXPECT_EQ(device->shares[0].chooserTitle, "YO! I Love Murkwell!");
  EXPECT_FALSE(device->shares[0].text.empty());
}

TEST_F(EndScreensTest, StageSixtyLeadsToTheAllClearedPanelAndStays) {
  CommonDefine::SetUnlockedStage(60);
  GameClearUI& screen = Clear(60);
  EXPECT_EQ(CommonDefine::GetUnlockedStage(), 61);
  // The handler is called directly, without waiting for the tally to bring the buttons back.
  screen.ContinueGameClearTouched();
  EXPECT_TRUE(Child(*Named("GameClearCanvas"), "AllCleared")->activeSelf());
  EXPECT_FALSE(Child(*Named("GameClearCanvas"), "Normal")->activeSelf());
  // The current stage is unchanged and no fade is running, which together show that no move to
  // another stage has begun.
  EXPECT_EQ(CommonDefine::GetCurrentStage(), 60);
  EXPECT_FALSE(SceneTransition::Instance()->isFading());
}

// --- the tally --------------------------------------------------------------------------------

struct TallyCase {
  int small, big;
  // Amount taken off per drain step: a twentieth of the count, rounded, but at least 1, so a kind
  // with no catch still has a step of 1. A count of 50 with step 2 drains in 25 steps, and 70 with
  // step 4 in 18.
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
  // Stops at the first drop in the count, so the next check sees exactly one drain step: 30 small
  // fish with a step of 2 must read 28.
  ASSERT_TRUE(h.StepUntil([&] { return screen.Remaining(GameClearUI::Small) < c.small; }, 1));
  EXPECT_EQ(screen.Remaining(GameClearUI::Small), c.small - c.smallStep);
}

// 7 x 0.05 = 0.35 -> 1; 50 x 0.05 = 2.5 -> 2 (half to even); 30 -> 1.5 -> 2; 70 -> 3.5 -> 4.
INSTANTIATE_TEST_SUITE_P(Counts, TallySteps,
                         ::testing::Values(TallyCase{7, 0, 1, 1}, TallyCase{50, 0, 2, 1}, TallyCase{30, 70, 2, 4}));

// --- ranks ------------------------------------------------------------------------------------

TEST(RankTitles, ChangeAtTheirBorders) {
  // Most entries sit in pairs on either side of a change of title, such as 3 and 4 or 55 and 56.
  // Stage 61, one past the last, falls back to the first title.
  const std::pair<int, const char*> cases[] = {
      {1, "Newbie Nibbler"},        {3, "Newbie Nibbler"},       {4, "Bottom Feeder"},
      {8, "Bottom Feeder"},         {9, "Minnow Muncher"},       {10, "Minnow Muncher"},
      {11, "Guppie Guzzler"},       {21, "Plankton Polisher"},   {22, "Hungry Hunter"},
      {29, "Cod Cruncher"},         {40, "Flouder Pounder"},     {41, "Persistent Predator"},
      {47, "Greedy Gobbler"},       {55, "Greedy Gobbler"},      {56, "Cuttlefish Consumer"},
      {60, "Cuttlefish Consumer"},  {61, "Newbie Nibbler"},
  };
  for (auto [stage, title] : cases) EXPECT_EQ(GameClearUI::RankTitle(stage), title) << "stage " << stage;
  // 3725 seconds is 3600 + 2 x 60 + 5. Minutes and seconds are padded to two digits, the hour is
  // not.
  EXPECT_EQ(GameClearUI::ClockText(3725), "Time Attack Clock: 1:02:05");
}

TEST_F(EndScreensTest, EveryRankLineAndTheLongestClockPrintInsideThePanel) {
  Clear(2);
  Label* line = Child(*Named("GameClearCanvas"), "Ranking")->GetComponent<Label>();
  const Picture* box = Child(*Named("GameClearCanvas"), "Box")->GetComponent<Picture>();
  const float room = box->width - 40;  // the panel's frame on both sides
  std::vector<std::string> texts;
  // Runs to 61 because the unlocked counter can reach it, and builds each line with the same
  // prefix the screen uses.
  for (int stage = 1; stage <= 61; ++stage) texts.push_back("You've earned the rank of: " + GameClearUI::RankTitle(stage));
  texts.push_back(GameClearUI::ClockText(99 * 3600 + 59 * 60 + 59));
  for (const std::string& text : texts) {
    // The text goes into the screen's own label, so the measured width reflects that label's
    // authored settings.
    line->text = text;
    EXPECT_LE(line->printedSize().x, room) << text;
  }
}

// --- the time-attack clock on the clear screen -------------------------------------------------

struct ClockCase {
  int stage;
  float stored;    // carried from earlier stages
  float left;      // on the stage's clock at the clear
  // Fractions of a second are dropped, not rounded: 3725.5 reads 1:02:05.
  const char* shown;
  float carried;   // stored for the next stage
};

class ClearClock : public EndScreensTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClearClock, TheRankLineShowsTheClockLeftAndThatIsCarriedOn) {
  const ClockCase c = GetParam();
  // The carried time is stored before the scene opens, so it is in place for whatever the stage
  // does with it.
  CounterAttackMode::SetTimeRemain(c.stored);
  AdsvertMachine::Instance()->CurrentGameMode = GameMode::TimeAttack;
  Open(c.stage, "GameScene_Attack");
  // Set after Open, since the clock object is reached through the opened scene's HUD, and before
  // the clear, which reads the value.
  hud->CounterAttackMode->_startTimer = c.left;
  gm->IsPlayingGame = true;
  gm->ShowGameClearLayout();
  h.Step();
  EXPECT_EQ(Child(*Named("GameClearCanvas"), "Ranking")->GetComponent<Label>()->text, c.shown);
  EXPECT_NEAR(CounterAttackMode::GetTimeRemain(), c.carried, 1e-3f);
  h.StepSeconds(2);
  EXPECT_NEAR(CounterAttackMode::GetTimeRemain(), c.carried, 1e-3f) << "stored once, not again as the screen runs";
}

// Off a bonus stage the running clock is the whole carried time; on bonus stage 4 what the bonus
// clock has left is added to what was carried in.
INSTANTIATE_TEST_SUITE_P(Stages, ClearClock,
                         ::testing::Values(ClockCase{22, 40, 73.2f, "Time Attack Clock: 0:01:13", 73.2f},
                                           ClockCase{2, 3600, 3725.5f, "Time Attack Clock: 1:02:05", 3725.5f},
                                           ClockCase{4, 40, 12, "Time Attack Clock: 0:00:52", 52}));

TEST_F(EndScreensTest, TheNormalGameShowsTheRankWhereTimeAttackShowsTheClock) {
  // A non-zero value, so that both clearing it and adding to it would be noticed.
  CounterAttackMode::SetTimeRemain(40);
  Clear(9);
  EXPECT_EQ(Child(*Named("GameClearCanvas"), "Ranking")->GetComponent<Label>()->text,
            "You've earned the rank of: Minnow Muncher");
  EXPECT_FLOAT_EQ(CounterAttackMode::GetTimeRemain(), 40) << "the normal game leaves the carried clock alone";
}

// --- game over --------------------------------------------------------------------------------

TEST_F(EndScreensTest, TheContinueIsOfferedOnceWithTheRetryHeldBack) {
  Open(2);
  GameOverUi& screen = Over();
  EXPECT_TRUE(screen.ContinueOffered());
  EXPECT_EQ(Child(*Named("GameOverCanvas"), "ContinueLeftText")->GetComponent<Label>()->text, "Continue Left: 1");
  EXPECT_FALSE(Child(*Named("GameOverCanvas"), "RetryButton")->activeSelf());
  // Together with the next wait this brackets the delay: the retry button is still off after 4.8
  // seconds and on by 5.1.
  h.StepSeconds(4.8f);
  EXPECT_FALSE(Child(*Named("GameOverCanvas"), "RetryButton")->activeSelf());
  h.StepSeconds(0.3f);
  EXPECT_TRUE(Shown("GameOverCanvas", "RetryButton"));
  EXPECT_TRUE(Shown("GameOverCanvas", "ContinueButton"));

  Child(*Named("GameOverCanvas"), "ContinueButton")->GetComponent<Button>()->Click();
  h.StepSeconds(0.5f);
  ASSERT_FALSE(gm->IsGameEnd) << "the continue revived the player";
  // The same screen object is used for the second game over, so the reference taken above is read
  // again without a new lookup.
  Over();
  EXPECT_FALSE(screen.ContinueOffered());
  EXPECT_EQ(Child(*Named("GameOverCanvas"), "ContinueLeftText")->GetComponent<Label>()->text, "Continue Left: 0");
  // Shorter than the 4.8 seconds for which the retry was held back earlier, so finding it shown
  // now means that it no longer waits when there is no continue to offer.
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
  // The two buttons left close up into a pair centred on the panel, side by side.
  const Vector3 leave = Child(*Named("GameOverCanvas"), "LeaveButton")->transform().localPosition();
  const Vector3 retry = Child(*Named("GameOverCanvas"), "RetryButton")->transform().localPosition();
  // Positions mirrored about zero add up to nothing, so buttons at -150 and 150 would pass, 300
  // apart and within the limits below. Which of them is on the left is not checked.
  EXPECT_NEAR(leave.x, -retry.x, 0.5f) << "leave at " << leave.x << ", retry at " << retry.x;
  EXPECT_NEAR(leave.y, retry.y, 0.5f);
  EXPECT_GE(std::abs(leave.x - retry.x), 200) << "apart enough for their captions";
  EXPECT_LE(std::abs(leave.x - retry.x), 400) << "a pair, not the row's two ends";
}

TEST_F(EndScreensTest, ASpentTimeAttackClockOffersNoContinue) {
  // Stage 2 offers a continue in the normal game, so the clock is what decides here: 5 seconds
  // left offers one, 0 does not. The carried time is zeroed on each pass so that it cannot stand
  // in for the running clock.
  for (const float left : {5.0f, 0.0f}) {
    SCOPED_TRACE(left);
    CounterAttackMode::SetTimeRemain(0);
    AdsvertMachine::Instance()->CurrentGameMode = GameMode::TimeAttack;
    Open(2, "GameScene_Attack");
    hud->CounterAttackMode->_startTimer = left;
    GameOverUi& screen = Over();
    EXPECT_EQ(screen.ContinueOffered(), left > 0);
  }
}

TEST_F(EndScreensTest, TheScoreLabelShowsTheFinalScoreWhenAScreenOpens) {
  Open(2);
  gm->AddScore(FishSize::Big);  // its pop-up is still in the air
  gm->IsPlayingGame = true;
  gm->ShowGameClearLayout();
  // Read before any step, so the clear call itself has to bring the label up to the final score
  // without waiting for the pop-up to land.
  EXPECT_EQ(Named("LabelScore")->GetComponent<Label>()->text, std::to_string(gm->GetScore()));
  const std::vector<std::string> music = Music();
  // The clear sound is absent until a step has run, then present exactly once: the screen's
  // opening work happens on the step after the call.
  EXPECT_EQ(Sounds("SE_Clear").size(), 0u);
  h.Step();
  EXPECT_EQ(Sounds("SE_Clear").size(), 1u);
}

}  // namespace

namespace {

// --- rate-us ----------------------------------------------------------------------------------

struct RateCase {
  int stage;
  // Whether the game may still ask for a rating, stored before the stage is cleared.
  bool flag;
  bool shown;
};

class RateUsAfterClear : public EndScreensTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateUsAfterClear, AsksOnlyAfterEveryThirdStageUntilRated) {
  const RateCase c = GetParam();
  CommonDefine::SetShouldRecommendRate(c.flag);
  GameClearUI& screen = Clear(c.stage);
  ASSERT_TRUE(h.StepUntil([&] { return screen.Tallying(); }, 12));
  // One more step after the tally begins, so the popup has had its chance to appear before its
  // presence or absence is judged.
  h.Step();
  EXPECT_EQ(FindObjectOfType<RateUsController>() != nullptr, c.shown) << "stage " << c.stage;
}

// Stages 3 and 6 ask, 4 and 5 do not. The last case repeats stage 6 with the flag off, so only the
// flag can account for the missing popup.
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
  // Just past the three-second wait, so the cancel button must have appeared.
  h.StepSeconds(3.1f);
  EXPECT_TRUE(popup->BtnCancel->activeSelf());
  popup->CancelTouched();
  EXPECT_TRUE(CommonDefine::ShouldRecommendRate());

  Trace::ClearRecorded();
  // Switched on again after the cancel, so the inactive check at the end can only be met by what
  // RateTouched does.
  popup->gameObject().SetActive(true);
  popup->RateTouched();
  EXPECT_FALSE(CommonDefine::ShouldRecommendRate());
  EXPECT_FALSE(popup->gameObject().activeSelf());
}

}  // namespace
