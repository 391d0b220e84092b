// The bot's result lines in a run from the title: each stage's line tells of that stage's own goal,
// clock and power-up buttons, as the line of a single-stage run does.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "play/CounterAttackMode.h"
#include "services/AdsvertMachine.h"
#include "ui/HudStage.h"

using namespace murkwell;
using namespace murkwell::hudtest;

namespace {

class AutoplayLines : public HudStage {
 protected:
  void TearDown() override {
    h.engine().RemoveModule(&bot);
    AdsvertMachine::Instance()->CurrentGameMode = GameMode::Normal;
  }

  // The lines printed so far, each read as JSON.
  static std::vector<nlohmann::json> Lines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line.front() == '{') lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  // The stage's play begins and its clock is set to run out at once.
  void PlayUntilTheClockRunsOut(int fishEaten) {
    gm->IsPlayingGame = true;
    player->PlayerDidAppear();
    for (int i = 0; i < fishEaten; ++i) player->EatFish(FishSize::Small);
    hud->CounterAttackMode->_startTimer = 0.2f;
  }

  Autoplay bot{0, "normal", 3};  // stage 0: the run from the title
};

TEST_F(AutoplayLines, EachStageLineCarriesItsOwnGoalAndClock) {
  CounterAttackMode::SetTimeRemain(0);
  AdsvertMachine::Instance()->CurrentGameMode = GameMode::TimeAttack;
  h.engine().AddModule(&bot, Autoplay::kModuleOrder);
  testing::internal::CaptureStdout();

  // Bonus stage 4 in time attack: 10 of its 100 fish when the clock runs out.
  Open(4, "GameScene_Attack");
  PlayUntilTheClockRunsOut(10);
  // (The line's stage is set when the line is printed.)
  const bool firstLine = h.StepUntil([this] { return bot.result().stage == 4; }, 10);

  // The bot retries; the stage it comes back to is stage 2, which has the carried clock and no goal.
  AddStage(2);
  CommonDefine::SetCurrentStage(2);
  h.StepUntil([] {
    auto* manager = FindObjectOfType<GameManager>();
    return manager && manager->CurrentStage == 2 && manager->UIManager();
  }, 15);
  gm = GameManager::Instance();
  player = gm ? gm->Player() : nullptr;
  hud = FindObjectOfType<GameUIManager>();
  bool secondPlayed = false;
  if (gm && player && gm->CurrentStage == 2) {
    PlayUntilTheClockRunsOut(0);
    secondPlayed = h.StepUntil([this] { return bot.result().stage == 2; }, 10);
  }
  const std::vector<nlohmann::json> lines = Lines(testing::internal::GetCapturedStdout());
  ASSERT_TRUE(firstLine) << "the bot printed no line for stage 4";
  ASSERT_TRUE(secondPlayed) << "the bot never came back to a stage after its retry";
  ASSERT_EQ(lines.size(), 2u);

  const nlohmann::json& bonus = lines[0];
  EXPECT_EQ(bonus["stage"], 4);
  EXPECT_EQ(bonus["mode"], "timeattack");
  EXPECT_EQ(bonus["result"], "over");
  EXPECT_EQ(bonus["goal"], 100);
  EXPECT_EQ(bonus["eaten"], 10);
  EXPECT_EQ(bonus["goal_met"], false);
  EXPECT_EQ(bonus["clock_left"], 0.0);
  EXPECT_TRUE(bonus.contains("power_ups"));

  const nlohmann::json& plain = lines[1];
  EXPECT_EQ(plain["stage"], 2);
  EXPECT_FALSE(plain.contains("goal")) << "stage 2 has no goal; the last stage's goal is not carried into its line";
  EXPECT_FALSE(plain.contains("eaten"));
  ASSERT_TRUE(plain.contains("clock_left"));
  EXPECT_TRUE(plain.contains("power_ups"));
}

}  // namespace
