/*
 * Turns the stored analytics events into play statistics and prints them as a table or as JSON.
 * ComputePlayStats walks the events in the order given, keeping one open play per run and one
 * tally per stage and mode, and fills in the medians at the end. StatsTable and StatsJson format
 * that result. InstallAnalyticsContext works on the other end: it supplies the stage and mode that
 * are stored with new events and that the tallies are later keyed by.
 */
#include "app/PlayStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>

#include "core/CommonDefine.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "services/AdsvertMachine.h"

namespace murkwell {
namespace {

constexpr const char* kClearPrefix = "Game_GameClear_Level_";
constexpr const char* kOverPrefix = "Game_Over_Level_";

// N from "<prefix>N", or nothing.
std::optional<int> StageIn(const std::string& parameter, const std::string& prefix) {
  // Wants one to three characters after the prefix, and the loop below accepts digits alone.
  // "Game_Over_Level_12" gives 12, while "Game_Over_Level_" and "Game_Over_Level_1234" give
  // nothing. The length limit also keeps n from overflowing.
  if (parameter.rfind(prefix, 0) != 0 || parameter.size() == prefix.size() || parameter.size() > prefix.size() + 3)
    return std::nullopt;
  int n = 0;
  for (char c : parameter.substr(prefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The clear times are gathered beside the counts because a median needs the whole list; it can't
// be kept up event by event.
struct Tally {
  StageModeStats stats;
  std::vector<double> clearTimes;
};

// A play that has been entered and not yet cleared. The start is in seconds of its run, so it can
// be compared only with events of that run.
struct Play {
  int stage = 0;
  std::string mode;
  double start = 0;
};

// The list must not be empty, or the even branch would index before its start; ComputePlayStats
// checks that. It is taken by value so that sorting leaves the caller's order alone. {30, 10, 20}
// gives 20, and {10, 20, 30, 40} gives 25.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

std::vector<StageModeStats> ComputePlayStats(const std::vector<LocalAnalytics::StoredEvent>& events) {
  std::map<std::pair<int, std::string>, Tally> tallies;
  std::map<std::string, std::optional<Play>> openPlays;  // by run
  auto tally = [&](int stage, const std::string& mode) -> Tally& {
    // Creates the row on first use. Adding rows to a std::map leaves references to existing ones
    // valid.
    Tally& t = tallies[{stage, mode}];
    t.stats.stage = stage;
    t.stats.mode = mode;
    return t;
  };

  for (const LocalAnalytics::StoredEvent& e : events) {
    std::optional<Play>& play = openPlays[e.run];
    const std::string parameter = e.parameter.value_or("");
    if (e.name == "InGame" && parameter == "EnterLevel") {
      // A stage left without an end (quit from the pause menu) was still a play.
      play = Play{e.stage.value_or(0), e.mode, e.runSeconds};
      ++tally(play->stage, play->mode).stats.plays;
      continue;
    }
    // The play stays open, so a clear after the continue still belongs to it, timed from the first
    // entry.
    if (e.name == "Continue_GameOver" && play) {
      ++tally(play->stage, play->mode).stats.continues;
      continue;
    }
    if (e.name != "Game") continue;
    auto cleared = StageIn(parameter, kClearPrefix);
    auto over = StageIn(parameter, kOverPrefix);
    if (!cleared && !over) continue;
    const int stage = cleared ? *cleared : *over;
    // Example: a play entered with no stage is counted under stage 0; when "Game_Over_Level_7"
    // arrives, that count is taken back and given to stage 7.
    if (play && play->stage == 0) {
      // Kept without a context: the stage is known only now. Move the play over.
      --tally(0, play->mode).stats.plays;
      play->stage = stage;
      ++tally(stage, play->mode).stats.plays;
    }
    const bool inPlay = play && play->stage == stage;
    Tally& t = tally(stage, inPlay ? play->mode : e.mode);
    if (cleared) {
      ++t.stats.clears;
      // Entering at 12.5 s and clearing at 95 s gives 82.5 s, with any game overs and continues in
      // between included. A clear outside its play has no start to measure from and adds to the
      // count alone.
      if (inPlay) t.clearTimes.push_back(e.runSeconds - play->start);
      play.reset();
    } else {
      ++t.stats.gameOvers;
    }
  }

  std::vector<StageModeStats> out;
  for (auto& [key, t] : tallies) {
    // Taking a play back from stage 0 can leave a row of zeros, which would show up as a stage
    // nobody played.
    if (t.stats.plays == 0 && t.stats.clears == 0 && t.stats.gameOvers == 0 && t.stats.continues == 0) continue;
    if (!t.clearTimes.empty()) t.stats.medianClearSeconds = Median(t.clearTimes);
    out.push_back(t.stats);
  }
  return out;
}

std::string StatsTable(const std::vector<StageModeStats>& stats) {
  if (stats.empty()) return "No plays kept on this machine yet.\n";
  std::string text;
  char line[160];
  std::snprintf(line, sizeof line, "%5s  %-10s  %5s  %6s  %10s  %9s  %16s\n", "stage", "mode", "plays", "clears",
                "game overs", "continues", "median clear (s)");
  text += line;
  for (const StageModeStats& s : stats) {
    std::string stage = s.stage > 0 ? std::to_string(s.stage) : "?";
    std::string median = "-";
    if (s.medianClearSeconds) {
      char m[32];
      std::snprintf(m, sizeof m, "%.1f", *s.medianClearSeconds);
      median = m;
    }
    std::snprintf(line, sizeof line, "%5s  %-10s  %5d  %6d  %10d  %9d  %16s\n", stage.c_str(),
                  s.mode.empty() ? "?" : s.mode.c_str(), s.plays, s.clears, s.gameOvers, s.continues, median.c_str());
    text += line;
  }
  return text;
}

std::string StatsJson(const std::vector<StageModeStats>& stats) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const StageModeStats& s : stats) {
    nlohmann::ordered_json j;
    // What the table shows as "?" becomes null here, so a reader of the JSON need not know that 0
    // stands for an unknown stage.
    j["stage"] = s.stage > 0 ? nlohmann::ordered_json(s.stage) : nlohmann::ordered_json(nullptr);
    j["mode"] = s.mode.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(s.mode);
    j["plays"] = s.plays;
    j["clears"] = s.clears;
    j["game_overs"] = s.gameOvers;
    j["continues"] = s.continues;
    // Rounded to hundredths of a second: 82.456 becomes 82.46.
    j["median_clear_seconds"] = s.medianClearSeconds ? nlohmann::ordered_json(std::round(*s.medianClearSeconds * 100) / 100)
                                                     : nlohmann::ordered_json(nullptr);
    list.push_back(j);
  }
  nlohmann::ordered_json out;
  out["stats"] = list;
  return out.dump();
}

void InstallAnalyticsContext() {
  LocalAnalytics::SetContext([] {
    LocalAnalytics::Context c;
    c.stage = CommonDefine::GetCurrentStage();
    // Looked up quietly: the singleton's own lookup logs, and the trace of a run must not depend
    // on whether its analytics are kept here.
    AdsvertMachine* services = Engine::HasCurrent() ? FindObjectOfType<AdsvertMachine>() : nullptr;
    c.mode = services && services->CurrentGameMode == GameMode::TimeAttack ? "timeattack" : "normal";
    return c;
  });
}

}  // namespace murkwell
