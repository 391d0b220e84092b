#pragma once
// Desktop device backends that go through SDL: rumble on a game controller, and message boxes.

#include <cstdint>
#include <vector>

#include "platform/device/Device.h"

struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

namespace murkwell {

// Vibrations become rumble on the first connected game controller that can rumble (looked for
// again whenever one is needed and none is open); with none, they are felt nowhere. Waveforms and
// patterns are stepped each frame: every segment starts a rumble at its amplitude for its length.
// Amplitudes 1..255 map onto the motors' full range. The default vibration is 400 ms at full.
// Step() is called once a frame (InstallDesktopServices arranges that).
class SdlHaptics final : public HapticsBackend {
 public:
  SdlHaptics();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  void OneShot(std::int64_t milliseconds, int amplitude) override;
  void Waveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes, int repeat) override;
  void Duration(std::int64_t milliseconds) override;
  void Pattern(const std::vector<std::int64_t>& timings, int repeat) override;
  void Default() override;
  void Cancel() override;

  // Moves a running waveform or pattern on to the segment due now.
  void Step();

 private:
  struct Segment {
    std::uint64_t start;  // ms from the start of the waveform
    std::uint64_t length;
    int amplitude;
  };
  SDL_GameController* Controller();
  void Rumble(int amplitude, std::uint64_t milliseconds);
  void StartWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes, int repeat);
  void CloseController();

  bool available_ = false;  // the controller subsystem started
  SDL_GameController* controller_ = nullptr;
  std::vector<Segment> waveform_;
  std::uint64_t waveformLength_ = 0;
  std::uint64_t repeatFrom_ = 0;  // ms offset to loop back to
  bool repeating_ = false;
  std::uint64_t startedAt_ = 0;   // SDL ticks when the waveform (or its current lap) began
  int currentSegment_ = -1;
};

// SDL_ShowSimpleMessageBox over the game's window. It waits for OK, so the game stands still
// while the box is up. Where no box can be shown (no display), the notice goes to the log.
class SdlMessageBox final : public MessageBoxBackend {
 public:
  void Show(const std::string& title, const std::string& text) override;
};

}  // namespace murkwell
