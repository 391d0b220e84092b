#pragma once
// The program's command line: the options, their checks, and the few values that need a parser
// of their own (a window size, a scripted tap, a seed). Every refusal names the option and what
// it wanted; nothing here throws.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace murkwell {

// A scripted tap: a press at a screen point (pixels from the top-left corner, as in a
// screenshot) at a moment of the run, let go a frame later.
struct Tap {
  float x = 0, y = 0;
  double at = 0;
  bool pressed = false, done = false;
};

struct Options {
  std::string dataDir;
  int width = 0, height = 0;  // 0: the default size
  bool fullscreen = false;
  bool headless = false;
  bool fixedFrames = false;  // a window stepped in fixed 1/60 s frames, as a headless run is
  std::optional<std::uint64_t> seed;
  std::string scene;
  std::string sandbox;  // --sandbox NAME: the scene "Sandbox_NAME" (a stage showing one kind of thing)
  std::optional<double> seconds;
  std::optional<long long> frames;
  std::string screenshot;
  std::string trace;
  std::optional<int> stage;
  bool timeAttack = false;  // --mode timeattack: the stage is played against the clock
  bool autoplay = false;
  bool profile = false;  // --profile: time each phase of every frame, print at exit
  std::vector<Tap> taps;
  // Desktop tooling (app/Recording.h, app/AssetCheck.h, app/PlayStats.h).
  std::string record;       // --record FILE
  std::string replay;       // --replay FILE
  std::string expectTrace;  // --expect-trace FILE, with --replay
  bool checkAssets = false;
  bool stats = false;
  bool statsJson = false;
};

// The sides a window or headless screen may have, in pixels.
inline constexpr int kMinScreenSide = 16;
inline constexpr int kMaxScreenSide = 8192;

// "X,Y" or "X,Y@SECONDS": non-negative decimal numbers (digits, an optional fraction).
std::optional<Tap> ParseTap(const std::string& text);
// "WxH" (or "WXH"), each side kMinScreenSide..kMaxScreenSide.
bool ParseSize(const std::string& text, int& width, int& height);
// A whole number 0..2^64-1 written in decimal digits only (no sign, exponent or fraction).
std::optional<std::uint64_t> ParseSeed(const std::string& text);

// Reads the command line into `options`. Nothing when the program should go on; otherwise the
// exit status, after printing what --help / --version asked for (0) or why the line was
// refused (2).
std::optional<int> ParseCommandLine(int argc, char** argv, Options& options);

}  // namespace murkwell
