// The settings store's own save pace, and two copies of the game on one data folder: a write
// reaches the file within a second without anyone asking, a copy takes up what another saved,
// and progress never goes backwards whichever copy saves or quits last.
#include <chrono>
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/CommonDefine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/SettingsStoreFile.h"
#include "platform/testing/TempStore.h"

namespace murkwell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Rule = SettingsStore::MergeRule;

SettingsStore::Options Manual() {
  SettingsStore::Options options;
  options.flushThread = false;
  return options;
}

class SettingsStoreCopiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    file_ = folder_.path() / SettingsStore::kFileName;
  }
  void TearDown() override {
    SettingsStore::SetCurrent(nullptr);
    Log::SetEcho(true);
  }
  // What a copy launched now would read.
  int OnDisk(const char* key) const { return SettingsStore(file_, Manual()).GetInt(key, -1); }
  // This process's game runs on its own copy of the store, with no flush thread.
  SettingsStore& GameCopy() {
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>(file_, Manual()));
    return SettingsStore::Current();
  }

  TempFolder folder_;
  fs::path file_;
};

// Polls `done` for up to five seconds.
template <typename Done>
bool Within5Seconds(Done done) {
  for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

// --- the store's own pace -------------------------------------------------------

TEST_F(SettingsStoreCopiesTest, WritesReachTheFileHalfASecondAfterTheFirstOfTheirBatch) {
  SettingsStore::Clock::time_point now{std::chrono::hours(1)};
  SettingsStore::Options driven = Manual();
  driven.now = [&] { return now; };
  SettingsStore store(file_, driven);

  store.SetInt("Food_bank", 1);
  now += 400ms;
  store.Tick();
  EXPECT_EQ(OnDisk("Food_bank"), -1);
  store.SetInt("Food_bank", 2);  // joins the waiting batch
  now += 100ms;
  store.Tick();
  EXPECT_EQ(OnDisk("Food_bank"), 2);

  // The next batch starts with its own first write.
  now += 5s;
  store.SetInt("Food_bank", 3);
  now += 499ms;
  store.Tick();
  EXPECT_EQ(OnDisk("Food_bank"), 2);
  now += 1ms;
  store.Tick();
  EXPECT_EQ(OnDisk("Food_bank"), 3);
  EXPECT_FALSE(store.HasPendingChanges());
}

TEST_F(SettingsStoreCopiesTest, TheStoresOwnThreadSavesAndTakesUpOtherCopiesUnasked) {
  SettingsStore store(file_);
  store.SetInt("Unlocked_Stage", 5);
  EXPECT_TRUE(Within5Seconds([&] { return OnDisk("Unlocked_Stage") == 5; }))
      << "the write was not in the file five seconds later";

  SettingsStore other(file_, Manual());
  other.SetInt("BestScore", 900);
  ASSERT_TRUE(other.Save());
  EXPECT_TRUE(Within5Seconds([&] { return store.GetInt("BestScore") == 900; }))
      << "another copy's save was not taken up five seconds later";
}

// --- two copies on one folder ---------------------------------------------------

TEST_F(SettingsStoreCopiesTest, ASecondWindowLeftOpenNeverUndoesProgress) {
  // This copy has played up to stage 3.
  GameCopy();
  CommonDefine::SetUnlockedStage(3);
  CommonDefine::SetFoodBank(100);
  ASSERT_TRUE(SettingsStore::Current().Save());

  // Another window clears stages 3 to 5 and turns vibration off.
  SettingsStore other(file_, Manual());
  other.SetInt(CommonDefine::Key_Unlocked_Stage, 6);
  other.SetInt(CommonDefine::Key_FoodBank, 150);
  other.SetInt(CommonDefine::Key_Vibrate, 0);
  ASSERT_TRUE(other.Save());

  // This copy, not yet aware of it, clears stage 3 and eats 30 more, then quits.
  CommonDefine::SetUnlockedStage(CommonDefine::GetUnlockedStage() + 1);
  CommonDefine::SetFoodBank(CommonDefine::GetFoodBank() + 30);
  ASSERT_TRUE(SettingsStore::Current().Save());
  EXPECT_EQ(CommonDefine::GetUnlockedStage(), 6);
  EXPECT_FALSE(CommonDefine::IsVibrate());
  SettingsStore::SetCurrent(nullptr);

  EXPECT_EQ(OnDisk(CommonDefine::Key_Unlocked_Stage), 6);
  EXPECT_EQ(OnDisk(CommonDefine::Key_FoodBank), 180);
  EXPECT_EQ(OnDisk(CommonDefine::Key_Vibrate), 0);
}

TEST_F(SettingsStoreCopiesTest, OneLongRunAndFiveShortRunsCountSixLaunches) {
  // The long run counts its launch and keeps the change until it quits, the worst case.
  GameCopy();
  CommonDefine::SetPlayCount(CommonDefine::PlayCount() + 1);
  for (int run = 0; run < 5; ++run) {
    SettingsStore shortRun(file_, Manual());
    shortRun.SetInt(CommonDefine::KeyOpenGameCount, shortRun.GetInt(CommonDefine::KeyOpenGameCount) + 1);
  }
  SettingsStore::SetCurrent(nullptr);
  EXPECT_EQ(OnDisk(CommonDefine::KeyOpenGameCount), 6);
}

TEST_F(SettingsStoreCopiesTest, ADeliberateResetSavesAndAnIdleCopyTakesItUp) {
  GameCopy();
  CommonDefine::SetUnlockedStage(6);
  ASSERT_TRUE(SettingsStore::Current().Save());
  SettingsStore idle(file_, Manual());

  CommonDefine::SetUnlockedStage(1);  // the select screen's reset
  ASSERT_TRUE(SettingsStore::Current().Save());
  EXPECT_EQ(OnDisk(CommonDefine::Key_Unlocked_Stage), 1);

  EXPECT_EQ(idle.GetInt(CommonDefine::Key_Unlocked_Stage), 6);
  idle.Tick();
  EXPECT_EQ(idle.GetInt(CommonDefine::Key_Unlocked_Stage), 1);
  // Its own pending change stays its own until it is saved.
  idle.SetInt(CommonDefine::Key_Current_Stage, 9);
  SettingsStore::Current().SetInt(CommonDefine::Key_Current_Stage, 4);
  ASSERT_TRUE(SettingsStore::Current().Save());
  idle.Tick();
  EXPECT_EQ(idle.GetInt(CommonDefine::Key_Current_Stage), 9);
}

TEST_F(SettingsStoreCopiesTest, MergeRulesDecideOnlyWhenAnotherCopyWroteInBetween) {
  using V = StoreFile::Value;
  struct Case {
    const char* name;
    Rule rule;
    std::optional<V> base, inFile;
    V ours, expected;
  };
  const Case cases[] = {
      {"nobody else wrote: a lower unlocked stage stands", Rule::Highest, V{6}, V{6}, V{1}, V{1}},
      {"a stale copy cannot lower it", Rule::Highest, V{3}, V{6}, V{4}, V{6}},
      {"a higher value of ours wins", Rule::Highest, V{3}, V{6}, V{8}, V{8}},
      {"gains of both copies add up", Rule::AddChanges, V{100}, V{150}, V{130}, V{180}},
      {"a key first written by both", Rule::AddChanges, std::nullopt, V{5}, V{1}, V{6}},
      {"the sum stops at the largest int", Rule::AddChanges, V{0}, V{INT_MAX - 1}, V{10}, V{INT_MAX}},
      {"floats add up too", Rule::AddChanges, V{1.5f}, V{2.5f}, V{2.0f}, V{3.0f}},
      {"another type in the file: ours", Rule::Highest, V{3}, V{std::string("x")}, V{4}, V{4}},
      {"deleted elsewhere: ours", Rule::Highest, V{9}, std::nullopt, V{4}, V{4}},
      {"the plain rule: ours", Rule::Latest, V{3}, V{6}, V{4}, V{4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StoreFile::Merge(c.rule, c.base, c.inFile, c.ours), c.expected);
  }
}

}  // namespace
}  // namespace murkwell
