/*
 * Starts the service object on a headless engine and checks what a launch leaves behind, then how
 * logged events arrive in the analytics trace. The launch test builds two engines in turn over one
 * TempStore, so the play count carries over while the objects on the engine are made anew.
 * Start-up work needs a few frames, and the dependency check real time as well.
 */
#include <gtest/gtest.h>


#include "core/CommonDefine.h"
#include "platform/FrameRate.h"
#include "platform/Trace.h"
#include "platform/device/Services.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempStore.h"
#include "services/AdsvertMachine.h"

using namespace murkwell;

TEST(AdsvertMachine, EachLaunchCountsOnceAndStartsInNormalMode) {
  TempStore store;
  for (int launch = 1; launch <= 2; ++launch) {
    Harness h;
    InstallHeadlessServices(h.engine());
    // Cleared first, so that the 60 read below has to come from this launch and not from the one
    // before.
    FrameRate::SetTarget(0);
    AdsvertMachine::CreateSelf();
    AdsvertMachine* machine = AdsvertMachine::Instance();
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->gameObject().name(), "RootManager");
    EXPECT_EQ(machine->CurrentGameMode, GameMode::Normal);
    // Changed on purpose: the next round then shows that a new launch begins in Normal and does
    // not inherit the mode.
    machine->CurrentGameMode = GameMode::TimeAttack;
    h.Step(3);
    EXPECT_EQ(CommonDefine::PlayCount(), launch);
    EXPECT_EQ(FrameRate::Target(), 60);
    EXPECT_TRUE(h.log.Contains("Init", LogLevel::Info));
    EXPECT_TRUE(h.log.Contains("Initialing AdsvertMachine ", LogLevel::Info));
    // The dependency check runs on a worker thread: give it real time.
    EXPECT_TRUE(h.StepUntilRealTime([&] { return machine->AnalyticsCollectionEnabled(); }, 5.0f))
        << "the dependency check never answered";
    EXPECT_FALSE(h.log.Contains("analytics dependencies", LogLevel::Error));
    EXPECT_EQ(machine->gameObject().scene(), &h.engine().persistentScene());
  }
}

TEST(AdsvertMachine, BothEventFormsReachTheAnalytics) {
  TempStore store;
  Harness h;
  InstallHeadlessServices(h.engine());
  AdsvertMachine::LogEvent("Options_Touched");
  AdsvertMachine::LogEvent("Game", "Game_GameClear_Level_7", 1);
  auto events = Trace::Recorded("analytics");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["name"], "Options_Touched");
  EXPECT_FALSE(events[0].contains("param"));
  EXPECT_EQ(events[1]["name"], "Game");
  EXPECT_EQ(events[1]["param"], "Game_GameClear_Level_7");
  EXPECT_EQ(events[1]["value"], 1);
}
