// The play statistics: a scripted series of plays sent through the analytics interface into the
// local table, read back per stage and mode.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/PlayStats.h"
#include "platform/SettingsStore.h"
#include "platform/device/Device.h"
#include "platform/device/LocalAnalytics.h"
#include "platform/testing/Harness.h"

using namespace murkwell;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own with a fresh settings store, and a context that reports
// stage_ and mode_ as the place of play. The helpers send the same events for a play's start,
// clear and game over; a test must install analytics_ in the device services before it calls them.
class PlayStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart; the removal below clears
    // what an earlier process with the same id may have left.
    root_ = fs::temp_directory_path() / ("murkwell_stats_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>(root_ / "settings.db"));
    SettingsStore::Current().SetInt("key_music", 1);
    SettingsStore::Current().Save();
    analytics_ = std::make_shared<LocalAnalytics>();
    // The lambda reads the members when it is called, not now, so a later change of stage_ or
    // mode_ shows in the events that follow.
    LocalAnalytics::SetContext([this] { return LocalAnalytics::Context{stage_, mode_}; });
  }
  // The context goes first because its lambda holds this fixture's address, and the store is
  // dropped before the folder with its file is deleted.
  void TearDown() override {
    LocalAnalytics::SetContext({});
    SettingsStore::SetCurrent(nullptr);
    fs::remove_all(root_);
  }

  // Stage and mode are set before the event is sent, so that the row is stored under the new stage
  // and not the last one.
  void Enter(int stage, const char* mode) {
    stage_ = stage;
    mode_ = mode;
    Analytics::LogEvent("InGame", "EnterLevel", 1);
  }
  // A clear sends two events, one with the stage in its name and one without; together they must
  // count as a single clear.
  void Clear() {
    Analytics::LogEvent("Game", "Game_GameClear_Level_" + std::to_string(stage_), 1);
    Analytics::LogEvent("InGame", "GameClear", 1);
  }
  // Paired like the clear: two events, one game over.
  void Over() {
    Analytics::LogEvent("Game", "Game_Over_Level_" + std::to_string(stage_), 1);
    Analytics::LogEvent("InGame", "GameOver", 1);
  }

  fs::path root_;
  std::shared_ptr<LocalAnalytics> analytics_;
  int stage_ = 1;
  std::string mode_ = "normal";
};

}  // namespace

TEST_F(PlayStatsTest, PlaysClearsGameOversContinuesAndTheMedianClearPerStageAndMode) {
  Harness h;
  DeviceServices services;
  services.analytics = analytics_;
  // From here the static Analytics calls reach analytics_, which is read back below.
  Device::Install(services);

  // Stage 1, normal: a clear in 10 s, a game over continued and cleared 30 s in, a plain loss.
  Enter(1, "normal");
  h.StepSeconds(10);
  Clear();
  Enter(1, "normal");
  h.StepSeconds(12);
  Over();
  // A continue goes on with the same play: the clear that follows is timed from EnterLevel, 12 +
  // 18 = 30 s, and the game over before it still counts.
  Analytics::LogEvent("Continue_GameOver", "Rewarded_Sucess_Stage", 1);
  h.StepSeconds(18);
  Clear();
  Enter(1, "normal");
  h.StepSeconds(5);
  Over();
  // Stage 1 against the clock, cleared in 20 s; stage 4 entered and left from the pause menu.
  Enter(1, "timeattack");
  h.StepSeconds(20);
  Clear();
  Enter(4, "normal");
  h.StepSeconds(3);
  // Leaving by the pause menu counts as a play with neither a clear nor a game over.
  Analytics::LogEvent("Quit_Touched");

  auto stats = ComputePlayStats(analytics_->Read());
  // The loop below indexes expected by the size of stats, so any other size has to stop the test
  // here.
  ASSERT_EQ(stats.size(), 3u) << StatsTable(stats);
  struct Expect {
    int stage;
    const char* mode;
    int plays, clears, overs, continues;
    double median;  // < 0: none
  };
  // Rows are expected by stage, then mode. Stage 1 normal has three plays: cleared at 10 s, lost
  // and then cleared at 30 s, and lost. That makes 2 clears, 2 game overs and a median of (10 +
  // 30) / 2 = 20.
  const Expect expected[] = {{1, "normal", 3, 2, 2, 1, 20.0}, {1, "timeattack", 1, 1, 0, 0, 20.0}, {4, "normal", 1, 0, 0, 0, -1}};
  for (std::size_t i = 0; i < stats.size(); ++i) {
    const auto& s = stats[i];
    const Expect& e = expected[i];
    EXPECT_EQ(s.stage, e.stage);
    EXPECT_EQ(s.mode, e.mode);
    EXPECT_EQ(s.plays, e.plays) << s.stage << " " << s.mode;
    EXPECT_EQ(s.clears, e.clears) << s.stage << " " << s.mode;
    EXPECT_EQ(s.gameOvers, e.overs) << s.stage << " " << s.mode;
    EXPECT_EQ(s.continues, e.continues) << s.stage << " " << s.mode;
    if (e.median < 0)
      EXPECT_FALSE(s.medianClearSeconds);
    else
      EXPECT_NEAR(s.medianClearSeconds.value_or(-1), e.median, 0.05) << s.stage << " " << s.mode;
  }
  // The text is compared whole, so key order, the one decimal of the median and null for a stage
  // never cleared are all fixed.
  EXPECT_EQ(StatsJson(stats),
            R"({"stats":[{"stage":1,"mode":"normal","plays":3,"clears":2,"game_overs":2,"continues":1,"median_clear_seconds":20.0},)"
            R"({"stage":1,"mode":"timeattack","plays":1,"clears":1,"game_overs":0,"continues":0,"median_clear_seconds":20.0},)"
            R"({"stage":4,"mode":"normal","plays":1,"clears":0,"game_overs":0,"continues":0,"median_clear_seconds":null}]})");
  std::string table = StatsTable(stats);
  EXPECT_NE(table.find("timeattack"), std::string::npos) << table;
  EXPECT_NE(table.find("20.0"), std::string::npos) << table;
}

TEST_F(PlayStatsTest, RowsKeptWithoutAStageTakeItFromTheirClearAndTwoRunsDoNotMix) {
  // Two copies of the game on one folder: each run's plays are its own, interleaved rows or not.
  auto row = [](std::string run, double at, std::string name, std::string param) {
    // The stage is left unset, as in rows stored without one; it has to come from the number that
    // ends the clear event's name.
    LocalAnalytics::StoredEvent e;
    e.run = std::move(run);
    e.runSeconds = at;
    e.name = std::move(name);
    e.parameter = std::move(param);
    e.value = 1;
    e.mode = "normal";
    return e;
  };
  std::vector<LocalAnalytics::StoredEvent> events = {
      row("a", 1, "InGame", "EnterLevel"),  row("b", 2, "InGame", "EnterLevel"),
      row("b", 50, "Game", "Game_GameClear_Level_3"), row("a", 41, "Game", "Game_GameClear_Level_3"),
  };
  // Run a takes 41 - 1 = 40 s and run b 50 - 2 = 48 s; with an even count the median is the mean
  // of the middle two, 44.
  auto stats = ComputePlayStats(events);
  ASSERT_EQ(stats.size(), 1u) << StatsTable(stats);
  EXPECT_EQ(stats[0].stage, 3);
  EXPECT_EQ(stats[0].plays, 2);
  EXPECT_EQ(stats[0].clears, 2);
  EXPECT_NEAR(*stats[0].medianClearSeconds, 44.0, 1e-9);  // 40 and 48
}

// With no plays the table is a sentence for the reader, while the JSON keeps its shape with an
// empty array.
TEST_F(PlayStatsTest, NoPlaysYetSaysSo) {
  EXPECT_EQ(StatsTable({}), "No plays kept on this machine yet.\n");
  EXPECT_EQ(StatsJson({}), R"({"stats":[]})");
}

TEST_F(PlayStatsTest, ATableKeptBeforeTheStageColumnsKeepsItsRowsAndGainsTheColumns) {
  // The first layout of the table, with one play in it.
  sqlite3* db = nullptr;
  // The CREATE TABLE below has no IF NOT EXISTS, so it relies on the fixture not having made this
  // table in the file.
  ASSERT_EQ(sqlite3_open((root_ / "settings.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE analytics_events (id INTEGER PRIMARY KEY, time TEXT NOT NULL, run_seconds REAL "
                         "NOT NULL, name TEXT NOT NULL, parameter TEXT, value INTEGER);"
                         "INSERT INTO analytics_events (time, run_seconds, name, parameter, value) VALUES "
                         "('2026-12-01T10:00:00Z', 3, 'InGame', 'EnterLevel', 1),"
                         "('2026-12-01T10:01:00Z', 33, 'Game', 'Game_GameClear_Level_2', 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  // Opened on the old file by its path, apart from the fixture's analytics_.
  LocalAnalytics analytics(root_ / "settings.db");
  // The old rows have no run, stage or mode. They still make one play: stage 2 from the clear's
  // name, 33 - 3 = 30 s long.
  auto before = ComputePlayStats(analytics.Read());
  ASSERT_EQ(before.size(), 1u) << StatsTable(before);
  EXPECT_EQ(before[0].stage, 2);
  EXPECT_EQ(before[0].plays, 1);
  EXPECT_NEAR(*before[0].medianClearSeconds, 30.0, 1e-9);

  stage_ = 5;
  // Sent straight to this object, since this test installs no device services; stage and mode
  // still come from the fixture's context.
  analytics.Event("InGame", "EnterLevel", 1);
  auto rows = analytics.Read();
  ASSERT_EQ(rows.size(), 3u);
  // The old rows come first and keep their stage empty; the number is worked out for the
  // statistics and not written back.
  EXPECT_FALSE(rows[0].stage);
  EXPECT_EQ(rows[2].stage, 5);
  EXPECT_EQ(rows[2].mode, "normal");
  EXPECT_FALSE(rows[2].run.empty());
}
