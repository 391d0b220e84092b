#pragma once
// The player fish's numbers in one place: experience per fish eaten and per pearl, the stage
// factor on all experience, the experience at which the fish grows, the dash distance by size, and
// the timings and strengths of the power-ups and hazards.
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

// --- power-ups and hazards ----------------------------------------------------------------------

// Speed effects: each sets the player's speed factor outright, and its end sets it back to 1.
constexpr float kSpeedUpSeconds = 5.0f;   // the factor itself is the player's _MaxSpeedItemFactor
constexpr float kInkFactor = 0.5f;
constexpr float kInkSeconds = 3.9f;
constexpr float kPoisonFactor = -1.0f;    // the controls are reversed
constexpr float kPoisonSeconds = 4.0f;
constexpr float kPoisonTint[4] = {151 / 255.0f, 159 / 255.0f, 129 / 255.0f, 1};
constexpr float kPoisonBarRise = 0.5f;    // the bar sits this far above the fish

// The shield bubble's place on the fish (at scale 1).
constexpr float kShieldAt[3] = {0.28f, -0.193f, 0};

// Fury: each target takes one step; the copy comes back in one step and waits 1.1 steps.
constexpr float kFuryStep = 0.1f;
constexpr float kFuryReturnWait = 1.1f;

// Stun-all's picture: rises this far and grows to this scale over the time, then goes.
constexpr float kStunImgRise = 1.0f;
constexpr float kStunImgScale = 2.5f;
constexpr float kStunImgSeconds = 0.5f;

// Mushroom: the spores fly at this speed, the fish shrinks after the first wait, the spores go
// after the second.
constexpr float kSporeSpeed = 12.0f;
constexpr float kSporeShrinkWait = 0.1f;
constexpr float kSporeEndWait = 0.2f;

// The jellyfish sting drifts the fish along its heading; the puffer's needles throw it.
constexpr float kStingDrift = 3.0f;
constexpr float kStingSeconds = 1.5f;
constexpr float kNeedlePush = 3.0f;
constexpr float kNeedleSeconds = 1.0f;
constexpr int kNeedleScore = -40;

// The light: × 1.5 per level up to three levels, 0.5 s per change, 2.5 s between steps down
// (after the 0.5 s of the step itself).
constexpr float kLightLevelFactor = 1.5f;
constexpr int kLightMaxLevel = 3;
constexpr float kLightGrowSeconds = 0.5f;
constexpr float kLightStepSeconds = 2.5f;

float ExperienceFactor(int stage);
float FishExperience(FishSize fish, FishSize player, int stage);
float PearlExperience(bool isBlackPearl, int stage);
// The experience a revive restarts from: the start of the growth step `experience` is in.
float RestartExperience(float experience);
float DashDistance(FishSize player);

}  // namespace murkwell::playertables
