#pragma once
// The player fish's numbers in one place: experience per fish eaten and per pearl, the stage
// factor on all experience, the experience at which the fish grows, and the dash distance by size.
// Plain data and lookups; PlayerController reads them.

#include <array>

#include "core/SharedTypes.h"

namespace murkwell::playertables {

// Experience where each growth step is reached; a revive falls back to the start of its step.
constexpr float kNormalAt = 25.0f;
constexpr float kBigAt = 60.0f;

// Experience of a pearl, before the stage factor.
constexpr float kWhitePearl = 5.0f;
constexpr float kBlackPearl = 9.0f;

// Experience of a fish by its size (Small, Normal, Big, Monster), before the stage factor; a fish
// of another size than the player's gives half.
constexpr std::array<float, 4> kFishExperience = {1.0f, 2.0f, 2.2f, 8.0f};
constexpr float kOtherSizeShare = 0.5f;

// The stage factor: stages up to `lastStage` multiply experience by `factor`; later stages 0.6.
struct StageFactor {
  int lastStage;
  float factor;
};
constexpr std::array<StageFactor, 5> kStageFactors = {{{8, 1.0f}, {16, 0.9f}, {20, 0.85f}, {30, 0.75f}, {36, 0.7f}}};
constexpr float kLateStageFactor = 0.6f;

// How far a dash goes by the player's size (Small, Normal, Big); a Monster dashes as a Small.
constexpr std::array<float, 3> kDashDistance = {5.0f, 5.5f, 6.0f};

float ExperienceFactor(int stage);
float FishExperience(FishSize fish, FishSize player, int stage);
float PearlExperience(bool isBlackPearl, int stage);
// The experience a revive restarts from: the start of the growth step `experience` is in.
float RestartExperience(float experience);
float DashDistance(FishSize player);

}  // namespace murkwell::playertables
