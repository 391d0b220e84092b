#pragma once
// The per-stage facts the screens between stages show: which stages are bonus stages (no
// continue after a game over there) and the time a stage adds to the time-attack clock, with the
// clock carried over between time-attack stages ("Time_Attack_Mode_Remain"). The goal counters of
// the game scene keep the same facts for play.

namespace murkwell {

struct StageFacts {
  static constexpr int kBonusStages[] = {4, 7, 12, 15, 20, 25, 28, 33, 36, 41, 54};
  static bool IsBonusStage(int stage);
  // Seconds: 75 on stages 1, 22 and 29, 90 on stage 15, 50 elsewhere.
  static float AddTimeForStage(int stage);
  // The carried-over clock, 0 when none is stored.
  static float StoredClock();
  static void StoreClock(float seconds);
};

}  // namespace murkwell
