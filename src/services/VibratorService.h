#pragma once
// The phone's vibrator service, as our own small layer: the same operations a phone offers
// (vibrate by milliseconds, by a timing pattern, by an effect; cancel; one-shot and waveform
// effects), played through the desktop haptics.

#include <cstdint>
#include <vector>

namespace murkwell {

struct VibrationEffect {
  enum class Kind { OneShot, Waveform };
  Kind kind = Kind::OneShot;
  std::int64_t milliseconds = 0;
  int amplitude = 0;
  std::vector<std::int64_t> timings;
  std::vector<int> amplitudes;  // empty for a waveform without strengths
  int repeat = -1;

  static VibrationEffect createOneShot(std::int64_t milliseconds, int amplitude);
  static VibrationEffect createWaveform(const std::vector<std::int64_t>& timings, int repeat);
  static VibrationEffect createWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes,
                                        int repeat);
};

class VibratorService {
 public:
  void vibrate(std::int64_t milliseconds);
  void vibrate(const std::vector<std::int64_t>& pattern, int repeat);
  void vibrate(const VibrationEffect& effect);
  void cancel();

  // The service of this machine, or nullptr when it has none.
  static VibratorService* Get();
  // Tests pretend the machine has no vibrator.
  static void SetAvailable(bool available);
};

}  // namespace murkwell
