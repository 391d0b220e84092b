/*
 * Turns stage numbers, fish sizes and current experience into amounts using the constants of the
 * header, with both experience awards scaled by the same stage factor.
 */
#include "play/PlayerTables.h"

namespace murkwell::playertables {

float ExperienceFactor(int stage) {
  // The first match wins, so the rows must stay sorted by lastStage: stage 17 passes 8 and 16 and
  // takes 0.85.
  for (const StageFactor& row : kStageFactors)
    if (stage <= row.lastStage) return row.factor;
  return kLateStageFactor;
}

float FishExperience(FishSize fish, FishSize player, int stage) {
  const int index = ToInt(fish);
  if (index < 0 || index >= static_cast<int>(kFishExperience.size())) return 0;
  float base = kFishExperience[static_cast<std::size_t>(index)];
  // A Normal player eating a Small fish at stage 10 gets 1.0 * 0.5 * 0.9 = 0.45.
  if (fish != player) base *= kOtherSizeShare;
  return base * ExperienceFactor(stage);
}

float PearlExperience(bool isBlackPearl, int stage) {
  return (isBlackPearl ? kBlackPearl : kWhitePearl) * ExperienceFactor(stage);
}

float RestartExperience(float experience) {
  if (experience < kNormalAt) return 0;
  if (experience < kBigAt) return kNormalAt;
  return kBigAt;
}

float DashDistance(FishSize player) {
  switch (player) {
    case FishSize::Normal: return kDashDistance[1];
    case FishSize::Big: return kDashDistance[2];
    default: return kDashDistance[0];
  }
}

}  // namespace murkwell::playertables
