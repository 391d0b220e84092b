#pragma once
// The play statistics of this machine (--stats), from the local analytics table: per stage and
// mode, how often it was played, cleared and lost, the continues taken and the median time from
// entering the stage to its clear.
//
// A play starts with the stage's "InGame"/"EnterLevel" event and belongs to the stage and mode
// kept with that event; "Game_GameClear_Level_N" and "Game_Over_Level_N" end it (a game over
// continued with "Continue_GameOver" goes on), each in its own run. A clear or game over with
// no start in its run still counts, under the stage its name carries.

#include <optional>
#include <string>
#include <vector>

#include "platform/device/LocalAnalytics.h"

namespace murkwell {

struct StageModeStats {
  int stage = 0;
  std::string mode;  // "normal", "timeattack", or "" when not known
  int plays = 0, clears = 0, gameOvers = 0, continues = 0;
  std::optional<double> medianClearSeconds;
};

// Ordered by stage, then mode.
std::vector<StageModeStats> ComputePlayStats(const std::vector<LocalAnalytics::StoredEvent>& events);
std::string StatsTable(const std::vector<StageModeStats>& stats);
std::string StatsJson(const std::vector<StageModeStats>& stats);

// Keeps the current stage and game mode with every analytics event of this run.
void InstallAnalyticsContext();

}  // namespace murkwell
