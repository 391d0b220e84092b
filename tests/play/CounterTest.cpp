// The goal clocks on the authored game scenes: the bonus counter of the normal game and the
// time-attack clock, over a test stage whose player is moved by hand (its eating events are
// raised directly, its drop-in end too).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/SettingsStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "play/Counter.h"
#include "play/CounterAttackMode.h"
#include "services/AdsvertMachine.h"
#include "ui/HudStage.h"

using namespace murkwell;
using namespace murkwell::hudtest;

namespace {

class CounterTest : public HudStage {
 protected:
  // Opens the stage and records how it ends (true: cleared).
  void Play(int stage, const std::string& scene = "GameScene") {
    AdsvertMachine::Instance()->CurrentGameMode = scene == "GameScene_Attack" ? GameMode::TimeAttack : GameMode::Normal;
    Open(stage, scene);
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(player, nullptr);
    gm->OnGameEnd.Add([this](bool cleared) { ends.push_back(cleared); }, this);
  }
  Counter& Bonus() { return *hud->BonusCounter; }
  CounterAttackMode& Attack() { return *hud->CounterAttackMode; }
  void Eat(int fish) {
    for (int i = 0; i < fish; ++i) player->EatFish(FishSize::Small);
  }
  // The stage's play begins (the drop-in has ended).
  void StartPlay() {
    gm->IsPlayingGame = true;
    player->PlayerDidAppear();
  }
  // The clear layout follows a clear; the test player has no mermaid to bring it on.
  void ClearLayout() {
    ASSERT_EQ(ends, std::vector<bool>{true});
    gm->ShowGameClearLayout();
    h.Step();  // the clear screen starts, and stores what the clock has left
  }
  void TearDown() override { AdsvertMachine::Instance()->CurrentGameMode = GameMode::Normal; }
  static float Stored() { return CounterAttackMode::GetTimeRemain(); }

  std::vector<bool> ends;
};

// --- the bonus counter -------------------------------------------------------------------------

struct EndCase {
  int eaten;
  bool clockRunsOut;
  bool cleared;
};

class BonusEnd : public CounterTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(BonusEnd, StageSevenEndsByItsGoalOrByMoreThanEightyPercentAtTheBell) {
  const EndCase c = GetParam();
  Play(7);
  EXPECT_EQ(Bonus().LblTotalFish->text, "0/25");
  ASSERT_TRUE(Bonus().GoalIcon);
  EXPECT_EQ(Bonus().GoalIcon->spriteName, "UI/Icon_Fish");
  EXPECT_EQ(Bonus().LblTimer->text, "01:00");
  StartPlay();
  Eat(c.eaten);
  EXPECT_EQ(Bonus().LblTotalFish->text, std::to_string(c.eaten) + "/25");
  if (c.clockRunsOut) {
    h.StepSeconds(59.5f);
    EXPECT_TRUE(ends.empty()) << "the clock still runs at 0.5 s";
    EXPECT_EQ(Bonus().LblTimer->text, "00:00");
    h.StepSeconds(1.0f);
  }
  EXPECT_EQ(ends, std::vector<bool>{c.cleared}) << c.eaten << " fish";
  EXPECT_FALSE(hud->ContinueOffered()) << "no continue on a bonus stage";
}

INSTANTIATE_TEST_SUITE_P(Counter, BonusEnd,
                         ::testing::Values(EndCase{25, false, true}, EndCase{21, true, true}, EndCase{20, true, false}),
                         [](const auto& info) {
                           return std::to_string(info.param.eaten) + (info.param.clockRunsOut ? "AtTheBell" : "AtOnce");
                         });

TEST_F(CounterTest, StageFiftyFourCountsStarFishAloneAndItsSeventyFifthClearsIt) {
  Play(54);
  EXPECT_EQ(Bonus().LblTotalFish->text, "0/75");
  EXPECT_EQ(Bonus().LblTimer->text, "02:00");
  ASSERT_TRUE(Bonus().GoalIcon);
  EXPECT_EQ(Bonus().GoalIcon->spriteName, "UI/Icon_StarFish") << "the goal's picture says what is counted";
  StartPlay();
  Eat(10);
  EXPECT_EQ(Bonus().LblTotalFish->text, "0/75") << "fish don't count here";
  for (int i = 0; i < 74; ++i) player->EatStarFish();
  EXPECT_EQ(Bonus().LblTotalFish->text, "74/75");
  EXPECT_TRUE(ends.empty());
  player->EatStarFish();
  EXPECT_EQ(ends, std::vector<bool>{true});
}

TEST(CounterAddTime, TheTimeAttackClockGainsTheStagesOwnAddTime) {
  const std::pair<int, float> cases[] = {{1, 75}, {15, 90}, {22, 75}, {29, 75}, {2, 50}, {54, 50}, {60, 50}};
  for (const auto& [stage, seconds] : cases) EXPECT_EQ(CounterAttackMode::GetAddTimeForStage(stage), seconds) << "stage " << stage;
}

TEST_F(CounterTest, OffABonusStageTheCounterHidesAndNothingIsTimed) {
  Play(5);
  EXPECT_FALSE(Named("BonusCounter")->activeSelf());
  StartPlay();
  Eat(30);
  h.StepSeconds(65);
  EXPECT_TRUE(ends.empty());
}

TEST_F(CounterTest, TheClockStandsStillWhilePlayIsNotRunning) {
  Play(7);
  h.StepSeconds(3);  // the drop-in has not ended
  StartPlay();
  h.StepSeconds(2);
  gm->IsPlayingGame = false;  // the pause menu
  h.StepSeconds(5);
  EXPECT_NEAR(Bonus()._startTimer, 58, 0.05f);
}

// A time item adds its seconds a second after the bite: eaten at 0.5 s the clock runs out first,
// eaten at 2.5 s the clock stands at 6.5 s a second later.
TEST_F(CounterTest, ATimeItemsSecondsComeOneSecondAfterTheBite) {
  Play(7);
  StartPlay();
  Eat(10);
  ASSERT_TRUE(h.StepUntil([&] { return Bonus()._startTimer <= 2.5f; }, 60));
  player->EataTimeItem();
  h.StepSeconds(1.0f);
  EXPECT_NEAR(Bonus()._startTimer, 6.5f, 0.05f);
  EXPECT_TRUE(ends.empty());

  ASSERT_TRUE(h.StepUntil([&] { return Bonus()._startTimer <= 0.5f; }, 10));
  player->EataTimeItem();
  h.StepSeconds(0.6f);
  EXPECT_EQ(ends, std::vector<bool>{false}) << "10 of 25 at the bell is a game over, before the seconds come";
  EXPECT_FALSE(gm->IsPlayingGame);
}

// --- the time-attack clock ---------------------------------------------------------------------

TEST_F(CounterTest, TimeAttackCarriesWhatAClearLeavesAndAGameOverLeavesTheStoreAlone) {
  for (const bool clear : {true, false}) {
    SCOPED_TRACE(clear ? "clear" : "game over");
    CounterAttackMode::SetTimeRemain(40);
    Play(22, "GameScene_Attack");
    EXPECT_FLOAT_EQ(Attack()._startTimer, 115) << "40 stored and stage 22's 75";
    EXPECT_EQ(Attack()._lblTimer->text, "01:55");
    EXPECT_FALSE(Named("Goal")->activeSelf()) << "no goal off a bonus stage";
    StartPlay();
    h.StepSeconds(1);
    Attack()._startTimer = 73.2f;
    if (clear) {
      gm->GameClear();
      ClearLayout();
      EXPECT_NEAR(Stored(), 73.2f, 1e-3f);
    } else {
      gm->GameOver();
      EXPECT_FLOAT_EQ(Stored(), 40);
    }
    ends.clear();
  }
}

TEST_F(CounterTest, TimeAttackOnBonusStageFourRunsTheBonusClockAndAddsItToTheStore) {
  CounterAttackMode::SetTimeRemain(40);
  Play(4, "GameScene_Attack");
  EXPECT_EQ(Attack()._lblTimer->text, "01:00");
  EXPECT_EQ(Attack()._lblTotalFish->text, "0/100");
  EXPECT_TRUE(Named("Goal")->activeSelf());
  EXPECT_FLOAT_EQ(Attack().GetRemainSecond(), 100);
  StartPlay();
  ASSERT_TRUE(h.StepUntil([&] { return Attack()._startTimer <= 12; }, 60));
  Eat(100);
  ClearLayout();
  EXPECT_NEAR(Stored(), 52, 0.05f);
}

TEST_F(CounterTest, TheTimeAttackClockStopsForADeathAndGoesOnAfterTheContinue) {
  CounterAttackMode::SetTimeRemain(0);
  Play(2, "GameScene_Attack");
  EXPECT_FLOAT_EQ(Attack()._startTimer, 50);
  h.StepSeconds(2);
  EXPECT_FLOAT_EQ(Attack()._startTimer, 50) << "not before the drop-in ends";
  StartPlay();
  h.StepSeconds(10);
  player->PlayerDead();
  h.StepSeconds(2);
  gm->GameOver();
  const float left = Attack()._startTimer;
  EXPECT_NEAR(left, 40, 0.05f);
  ASSERT_TRUE(hud->ContinueOffered());
  hud->ContinueGameOverTouched();
  h.StepSeconds(1);
  EXPECT_FLOAT_EQ(Attack()._startTimer, left) << "the clock waits for the new drop-in";
  player->PlayerDidAppear();
  h.StepSeconds(5);
  EXPECT_NEAR(Attack()._startTimer, left - 5, 0.05f);
  EXPECT_EQ(ends, std::vector<bool>{false});

  // Run out: a game over with no continue to offer.
  h.StepSeconds(36);
  EXPECT_EQ(ends, (std::vector<bool>{false, false}));
  EXPECT_LE(Attack().GetRemainSecond(), 0);
  EXPECT_FALSE(hud->ContinueOffered());
}

}  // namespace
