/*
 * Maps game feedback to buzzes on the Android vibrator, using amplitude-controlled effects or
 * plain durations depending on the API level. Do picks a single pulse or a waveform and passes it
 * to an AndroidVibrate overload. The overloads share one state, reached through S(), that holds
 * the patterns, the vibrator, the cached API level and the last effect. The vibration setting is
 * checked in Do and Vibrate only, so a direct AndroidVibrate call ignores it.
 */
#include "services/CustomVibration.h"

#include <string>

#include "core/CommonDefine.h"
#include "platform/Log.h"
#include "platform/SystemInfo.h"
#include "platform/device/Device.h"

namespace murkwell {
namespace {

// The first level with amplitude-controlled effects.
constexpr int kAmplitudeApiLevel = 26;

struct State {
  bool setUp = false;
  int sdkVersion = -1;
  std::vector<std::int64_t> successPattern, warningPattern, failurePattern;
  std::vector<int> successAmplitude, warningAmplitude, failureAmplitude;
  VibratorService* vibrator = nullptr;
  VibrationEffect lastEffect;
};

// Builds the state on first use and again after ResetSetUp clears the flag: patterns refilled, API
// level forgotten, vibrator fetched anew. lastEffect is left as it was.
State& S() {
  static State state;
  if (!state.setUp) {
    state.setUp = true;
    state.sdkVersion = -1;
    const auto L = CustomVibration::LightDuration, M = CustomVibration::MediumDuration,
               H = CustomVibration::HeavyDuration;
    const auto l = CustomVibration::LightAmplitude, m = CustomVibration::MediumAmplitude,
               h = CustomVibration::HeavyAmplitude;
    // Timings alternate off and on, starting with an off segment of 0 ms at strength 0.
    state.successPattern = {0, L, L, H};
    // Each amplitude list needs one entry per timing, as createWaveform rejects lists of different
    // lengths. Success is a light pulse of L, a pause of L, then a heavy pulse of H.
    state.successAmplitude = {0, l, 0, h};
    state.warningPattern = {0, H, L, M};
    state.warningAmplitude = {0, h, 0, m};
    state.failurePattern = {0, M, L, M, L, H, L, L};
    state.failureAmplitude = {0, m, 0, m, 0, h, 0, l};
    state.vibrator = VibratorService::Get();
    if (!state.vibrator) Log::Warning("This machine has no vibrator; vibration requests are ignored");
  }
  return state;
}

}  // namespace

void CustomVibration::Do(EVibrationType type, bool /*fallback*/) {
  // Runs the setup even when vibration is switched off, so a missing vibrator is logged either
  // way.
  S();
  if (!CommonDefine::IsVibrate()) return;
  State& s = S();
  switch (type) {
    case EVibrationType::VibrateSuperLight_Peek:
    case EVibrationType::Selection: AndroidVibrate(LightDuration, LightAmplitude); break;
    case EVibrationType::VibrateLight_Pop: AndroidVibrate(MediumDuration, MediumAmplitude); break;
    case EVibrationType::VibrateLightLong_Cancelled: AndroidVibrate(HeavyDuration, HeavyAmplitude); break;
    // A repeat of -1 plays the pattern once; an index of 0 or more would loop from that entry
    // until cancelled.
    case EVibrationType::Success: AndroidVibrate(s.successPattern, s.successAmplitude, -1); break;
    case EVibrationType::Failed: AndroidVibrate(s.failurePattern, s.failureAmplitude, -1); break;
    case EVibrationType::Warning: AndroidVibrate(s.warningPattern, s.warningAmplitude, -1); break;
    default: break;
  }
}

void CustomVibration::Vibrate() {
  S();
  if (CommonDefine::IsVibrate()) Haptics::Default();
}

void CustomVibration::AndroidVibrate(std::int64_t milliseconds) {
  if (auto* v = S().vibrator) v->vibrate(milliseconds);
}

void CustomVibration::AndroidVibrate(std::int64_t milliseconds, int amplitude) {
  State& s = S();
  if (!s.vibrator) return;
  if (AndroidSDKVersion() < kAmplitudeApiLevel) {
    AndroidVibrate(milliseconds);
    return;
  }
  // Kept for LastEffect; the duration-only path above leaves the previous effect in place.
  s.lastEffect = VibrationEffect::createOneShot(milliseconds, amplitude);
  s.vibrator->vibrate(s.lastEffect);
}

void CustomVibration::AndroidVibrate(const std::vector<std::int64_t>& pattern, int repeat) {
  State& s = S();
  if (!s.vibrator) return;
  if (AndroidSDKVersion() < kAmplitudeApiLevel) {
    s.vibrator->vibrate(pattern, repeat);
    return;
  }
  s.lastEffect = VibrationEffect::createWaveform(pattern, repeat);
  s.vibrator->vibrate(s.lastEffect);
}

void CustomVibration::AndroidVibrate(const std::vector<std::int64_t>& pattern, const std::vector<int>& amplitudes,
                                     int repeat) {
  State& s = S();
  if (!s.vibrator) return;
  if (AndroidSDKVersion() < kAmplitudeApiLevel) {
    s.vibrator->vibrate(pattern, repeat);  // the strengths are dropped
    return;
  }
  s.lastEffect = VibrationEffect::createWaveform(pattern, amplitudes, repeat);
  s.vibrator->vibrate(s.lastEffect);
}

void CustomVibration::AndroidCancelVibrations() {
  if (auto* v = S().vibrator) v->cancel();
}

// Reads the level from the three characters after the first hyphen, trimmed of blanks: "API-33 ("
// yields "33 " and then 33. The result is cached until the next setup.
int CustomVibration::AndroidSDKVersion() {
  State& s = S();
  if (s.sdkVersion != -1) return s.sdkVersion;
  std::string description = SystemInfo::operatingSystem();
  auto hyphen = description.find('-');
  int level = 0;
  bool parsed = false;
  if (hyphen != std::string::npos) {
    std::string digits = description.substr(hyphen + 1, 3);
    std::size_t begin = digits.find_first_not_of(" \t");
    std::size_t end = digits.find_last_not_of(" \t");
    if (begin != std::string::npos) {
      digits = digits.substr(begin, end - begin + 1);
      parsed = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
      // At most three digits get here, so stoi can neither throw nor overflow.
      if (parsed) level = std::stoi(digits);
    }
  }
  if (!parsed) {
    Log::Warning("No API level in the system description \"" + description +
                 "\"; vibration uses the duration-only calls");
  }
  // A failed parse stores 0, which is below kAmplitudeApiLevel and differs from the -1 marker, so
  // the warning is not repeated on every call.
  s.sdkVersion = level;
  return s.sdkVersion;
}

const std::vector<std::int64_t>& CustomVibration::SuccessPattern() { return S().successPattern; }
const VibrationEffect& CustomVibration::LastEffect() { return S().lastEffect; }

// Only clears the flag; the rebuild happens at the next S() call, which also refills the vector
// SuccessPattern refers to.
void CustomVibration::ResetSetUp() { S().setUp = false; }

}  // namespace murkwell
