/*
 * Turns vibration requests into game controller rumble and shows message boxes. Single vibrations
 * go straight to Rumble. StartWaveform lays waveforms and patterns out as segments on a time line,
 * and Step, run at once and then each frame, starts the segment that is due. Each rumble is given
 * its length, so the motors stop without a further call.
 */
#include "platform/sdl/audio/SdlDevice.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Log.h"

namespace murkwell {
namespace {

constexpr std::uint64_t kDefaultVibrationMs = 400;
constexpr int kFullAmplitude = 255;

Uint16 MotorStrength(int amplitude) {
  // 0xFFFF / 255 is 257, so 128 becomes 32896. Clamping first keeps the product within int and the
  // result within 16 bits.
  return static_cast<Uint16>(std::clamp(amplitude, 0, kFullAmplitude) * 0xFFFF / kFullAmplitude);
}

}  // namespace

// --- rumble -------------------------------------------------------------------------------------

SdlHaptics::SdlHaptics() {
  available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!available_)
    Log::Info(std::string("vibration: no game controller support (") + SDL_GetError() + "); vibrations are not felt");
}

SdlHaptics::~SdlHaptics() {
  CloseController();
  if (available_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlHaptics::CloseController() {
  if (controller_) SDL_GameControllerClose(controller_);
  controller_ = nullptr;
}

SDL_GameController* SdlHaptics::Controller() {
  if (!available_) return nullptr;
  // An open controller that has been unplugged fails this test; it is closed and the search starts
  // over.
  if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
  CloseController();
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* candidate = SDL_GameControllerOpen(i);
    if (!candidate) continue;
    // Rumble support can only be asked of an opened controller, so each candidate is opened and
    // closed again if it lacks it.
    if (SDL_GameControllerHasRumble(candidate)) {
      controller_ = candidate;
      break;
    }
    SDL_GameControllerClose(candidate);
  }
  return controller_;
}

void SdlHaptics::Rumble(int amplitude, std::uint64_t milliseconds) {
  SDL_GameController* controller = Controller();
  if (!controller) return;
  Uint16 strength = MotorStrength(amplitude);
  SDL_GameControllerRumble(controller, strength, strength,
                           static_cast<Uint32>(std::min<std::uint64_t>(milliseconds, 0xFFFFFFFFu)));
}

void SdlHaptics::OneShot(std::int64_t milliseconds, int amplitude) {
  // Without this the next Step could replace the vibration with a segment of the old waveform.
  waveform_.clear();
  Rumble(amplitude, static_cast<std::uint64_t>(std::max<std::int64_t>(milliseconds, 0)));
}

void SdlHaptics::Duration(std::int64_t milliseconds) { OneShot(milliseconds, kFullAmplitude); }

void SdlHaptics::Default() { OneShot(kDefaultVibrationMs, kFullAmplitude); }

void SdlHaptics::Cancel() {
  waveform_.clear();
  // Uses the open controller directly, since Controller() would search for one and open it just to
  // stop it.
  if (controller_) SDL_GameControllerRumble(controller_, 0, 0, 0);
}

void SdlHaptics::Waveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes, int repeat) {
  StartWaveform(timings, amplitudes, repeat);
}

void SdlHaptics::Pattern(const std::vector<std::int64_t>& timings, int repeat) {
  // Off, on, off, on...: the on segments at full strength.
  std::vector<int> amplitudes(timings.size());
  for (std::size_t i = 0; i < amplitudes.size(); ++i) amplitudes[i] = (i % 2 == 1) ? kFullAmplitude : 0;
  StartWaveform(timings, amplitudes, repeat);
}

void SdlHaptics::StartWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes,
                               int repeat) {
  waveform_.clear();
  std::uint64_t at = 0;
  for (std::size_t i = 0; i < timings.size(); ++i) {
    auto length = static_cast<std::uint64_t>(std::max<std::int64_t>(timings[i], 0));
    int amplitude = i < amplitudes.size() ? amplitudes[i] : 0;
    // Timings 100, 200, 300 start at 0, 100 and 300; with repeat 1, repeatFrom_ is 100 and the
    // whole length 600.
    if (repeat == static_cast<int>(i)) repeatFrom_ = at;
    waveform_.push_back({at, length, amplitude});
    at += length;
  }
  waveformLength_ = at;
  // An out-of-range repeat such as -1 leaves repeatFrom_ unset above, and the range test keeps it
  // out of use. The last test ensures a lap longer than zero, which Step divides by.
  repeating_ = repeat >= 0 && repeat < static_cast<int>(timings.size()) && at > repeatFrom_;
  startedAt_ = SDL_GetTicks64();
  currentSegment_ = -1;
  Step();
}

void SdlHaptics::Step() {
  if (waveform_.empty()) return;
  std::uint64_t elapsed = SDL_GetTicks64() - startedAt_;
  if (elapsed >= waveformLength_) {
    if (!repeating_) {
      waveform_.clear();
      return;
    }
    // Loop back: the lap restarts at the repeat segment.
    std::uint64_t lap = waveformLength_ - repeatFrom_;
    // In that example the lap is 500 ms: at 650 this gives 100 + 50 = 150, inside the second
    // segment. startedAt_ is moved to match, so later frames count on from there.
    elapsed = repeatFrom_ + (elapsed - waveformLength_) % lap;
    startedAt_ = SDL_GetTicks64() - elapsed;
    // Forgets the segment so that a loop landing in the same one starts its rumble again.
    currentSegment_ = -1;
  }
  for (int i = 0; i < static_cast<int>(waveform_.size()); ++i) {
    const Segment& s = waveform_[i];
    // The end is exclusive, so a segment of length zero is never chosen.
    if (elapsed < s.start || elapsed >= s.start + s.length) continue;
    if (i != currentSegment_) {
      currentSegment_ = i;
      // Only the rest of the segment is asked for, so a late frame does not stretch it: at 150 in
      // a segment from 100 to 300, that is 150 ms.
      Rumble(s.amplitude, s.start + s.length - elapsed);
    }
    break;
  }
}

// --- message boxes -----------------------------------------------------------------------------

void SdlMessageBox::Show(const std::string& title, const std::string& text) {
  // The keyboard focus is asked for only when video is up; a null parent shows the box without an
  // owning window.
  SDL_Window* parent = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardFocus() : nullptr;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), parent) != 0)
    Log::Info("message box \"" + title + "\": " + text + " (not shown: " + SDL_GetError() + ")");
}

}  // namespace murkwell
