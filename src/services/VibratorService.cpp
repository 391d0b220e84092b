/*
 * Turns vibration requests into calls to the desktop haptics. The create functions only fill in a
 * VibrationEffect; nothing is felt until it is passed to vibrate, which picks the haptics call by
 * the effect's kind. The service object holds no data, so one shared instance serves all callers.
 */
#include "services/VibratorService.h"

#include "platform/device/Device.h"

namespace murkwell {
namespace {
// Strength of the "on" segments of a waveform that names none: the full strength.
constexpr int kDefaultStrength = 255;
bool g_available = true;
}  // namespace

VibrationEffect VibrationEffect::createOneShot(std::int64_t milliseconds, int amplitude) {
  VibrationEffect e;
  e.kind = Kind::OneShot;
  e.milliseconds = milliseconds;
  e.amplitude = amplitude;
  return e;
}

VibrationEffect VibrationEffect::createWaveform(const std::vector<std::int64_t>& timings, int repeat) {
  VibrationEffect e;
  e.kind = Kind::Waveform;
  e.timings = timings;
  e.repeat = repeat;
  return e;
}

VibrationEffect VibrationEffect::createWaveform(const std::vector<std::int64_t>& timings,
                                                const std::vector<int>& amplitudes, int repeat) {
  VibrationEffect e = createWaveform(timings, repeat);
  e.amplitudes = amplitudes;
  return e;
}

void VibratorService::vibrate(std::int64_t milliseconds) { Haptics::Duration(milliseconds); }

void VibratorService::vibrate(const std::vector<std::int64_t>& pattern, int repeat) { Haptics::Pattern(pattern, repeat); }

void VibratorService::vibrate(const VibrationEffect& effect) {
  if (effect.kind == VibrationEffect::Kind::OneShot) {
    Haptics::OneShot(effect.milliseconds, effect.amplitude);
    return;
  }
  // Works on a copy because the effect is const and may be played again. Timings of 0, 20, 50, 40
  // without strengths get 0, 255, 0, 255.
  std::vector<int> amplitudes = effect.amplitudes;
  if (amplitudes.empty()) {
    // Off segments (even indexes) are silent, on segments play at full strength.
    for (std::size_t i = 0; i < effect.timings.size(); ++i) amplitudes.push_back(i % 2 ? kDefaultStrength : 0);
  }
  Haptics::Waveform(effect.timings, amplitudes, effect.repeat);
}

void VibratorService::cancel() { Haptics::Cancel(); }

VibratorService* VibratorService::Get() {
  static VibratorService service;
  // The flag is read at each call, so callers must be ready for nullptr every time. A pointer
  // fetched earlier stays valid, as the service is static.
  return g_available ? &service : nullptr;
}

void VibratorService::SetAvailable(bool available) { g_available = available; }

}  // namespace murkwell
