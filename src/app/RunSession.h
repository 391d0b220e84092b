#pragma once
// The program's side of recording and playing back a run (app/Recording.h), of the one-shot tools
// (--check-assets, --stats) and of finding the assets of an installed copy.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/Recording.h"

namespace murkwell {

struct Options;
class Engine;

// An installed program lives in <prefix>/bin and its assets in <prefix>/share/murkwell: when
// that folder is there (and the environment names no other), the assets and the painted and
// synthesised resources are taken from it.
void UseInstalledAssets();

// --check-assets and --stats: the exit status once done; nothing for an ordinary run.
std::optional<int> RunDesktopTool(const Options& o);

class RunSession {
 public:
  ~RunSession();
  // Before anything else of the run: a replay reads its file, takes over the recorded options
  // and seed, and gets a fresh data folder holding the recorded settings. False (with the reason
  // printed) when the file is refused.
  bool Prepare(Options& o);
  // Once the engine has its input and before the first scene: the recorder starts listening (and
  // keeps the settings as they are now), or the playback takes over the input queue.
  bool Begin(Engine& engine, const Options& o, std::uint64_t seed);
  // The time of the frame about to be stepped: recorded (a recording), or played back.
  float FrameDelta(const Engine& engine, float dt);
  // True once a playback has played its last frame.
  bool Done(const Engine& engine) const;
  // The run is over (inside the engine): the end line is written.
  void End(const Engine& engine);
  // After the trace is closed: a replay with an expected trace compares them. The exit status.
  int Conclude(int exitCode);

 private:
  std::unique_ptr<RunRecorder> recorder_;
  RunPlayback* playback_ = nullptr;
  std::optional<Recording> recording_;
  std::string replayFile_;
  std::filesystem::path tempData_;
  std::filesystem::path tempTrace_;
  std::filesystem::path trace_;
  std::filesystem::path expected_;
};

}  // namespace murkwell
