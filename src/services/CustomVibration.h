#pragma once
// Haptic feedback: one-shot pulses of three strengths and three multi-pulse patterns, chosen by
// EVibrationType. Every request first asks the stored vibration switch and does nothing when it
// is off. Amplitude-controlled effects from API level 26 on; older levels get the duration-only
// calls. All state is class-wide and set up on first use.

#include <cstdint>
#include <vector>

#include "core/SharedTypes.h"
#include "services/VibratorService.h"

namespace murkwell {

class CustomVibration {
 public:
  static inline std::int64_t LightDuration = 20;
  static inline std::int64_t MediumDuration = 40;
  static inline std::int64_t HeavyDuration = 80;
  static inline std::int32_t LightAmplitude = 40;
  static inline std::int32_t MediumAmplitude = 120;
  static inline std::int32_t HeavyAmplitude = 255;

  static void Do(EVibrationType type, bool fallback = false);
  static void Vibrate();
  static void AndroidVibrate(std::int64_t milliseconds);
  static void AndroidVibrate(std::int64_t milliseconds, int amplitude);
  static void AndroidVibrate(const std::vector<std::int64_t>& pattern, int repeat);
  static void AndroidVibrate(const std::vector<std::int64_t>& pattern, const std::vector<int>& amplitudes,
                             int repeat);
  static void AndroidCancelVibrations();
  // The API level from the operating-system description, read once per run. A description
  // without a readable level counts as level 0: the duration-only calls, which every vibrator has.
  static int AndroidSDKVersion();
  static bool Android() { return true; }

  static const std::vector<std::int64_t>& SuccessPattern();
  static const VibrationEffect& LastEffect();
  // Forgets the set-up, so the next use reads the vibrator and the API level again (tests).
  static void ResetSetUp();
};

}  // namespace murkwell
