#pragma once
// Recorded runs: `--record FILE` keeps what a run needs to be played again, `--replay FILE` plays
// it back (headless or in a window) and gives the same trace.
//
// The file is JSON lines, version 1. The first line is the header:
//   {"murkwell_recording": 1, "seed": 7, "options": {"stage": 3, "mode": "normal", ...},
//    "store": {"Current_Stage": 3, "key_music": 1, ...}}
// (the options that shape the run, and every stored setting as it was before the first frame).
// Then one line per thing that reached the input queue, in the order it was applied, each with
// the frame it was applied in:
//   {"frame": 12, "kind": "finger_down", "finger": 1, "x": 640, "y": 310}
//   kinds   mouse_move x y [from_touch] | mouse_button button down x y [from_touch] |
//           wheel x y | finger_down / finger_move / finger_up finger x y | key key down |
//           pad_added / pad_removed pad | pad_button pad button down | pad_axis pad axis value |
//           focus focused (the window gained or lost focus) |
//           reset (the window lost focus: every touch and key let go) |
//           dt seconds (the frame time from this frame on) | end (the run's last frame)
// Positions are screen pixels from the lower-left corner, as the queue has them. Events are
// taken where the queue applies them, so the window, the bot and scripted taps are recorded
// alike. A new kind of input is a new kind of line: its name goes into kKinds (Recording.cpp) and
// its fields into EncodeEntry and DecodeEntry; a new key needs its name in kKeyNames (the build
// stops until it has one). An event of a kind with no name is written as "unknown", which a
// replay refuses with its line.
//
// Playing back, the live sources are shut out of the queue (the bot still runs, so its log lines
// and its result line are there, but its touches are the recorded ones), loads take fixed frames
// and every frame takes the recorded time. A file that isn't a recording of this version, or has
// a line that can't be read, is refused with the file and the line.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/input/Input.h"

namespace murkwell {

struct Options;

inline constexpr int kRecordingVersion = 1;

// One line after the header.
struct RecordedEntry {
  enum class Kind { Input, Reset, Dt, End };
  int frame = 0;
  Kind kind = Kind::Input;
  InputSystem::RawEvent event{};  // Input
  float dt = 0;                   // Dt
};

struct Recording {
  std::uint64_t seed = 0;
  nlohmann::json options = nlohmann::json::object();
  SettingsStore::ValueMap store;
  std::vector<RecordedEntry> entries;
  std::optional<int> endFrame;  // the end line, when the run ended in order
};

// The line of one entry (no newline), and back. Decode gives nothing and sets `error` for a line
// that is not one.
std::string EncodeEntry(const RecordedEntry& entry);
std::optional<RecordedEntry> DecodeEntry(const nlohmann::json& line, std::string& error);

// Reads a whole recording. Nothing, with "FILE:LINE: what is wrong" in `error`, when it can't.
std::optional<Recording> ReadRecording(const std::filesystem::path& file, std::string& error);

// The options a recording keeps, and putting them back.
nlohmann::json RecordedOptions(const Options& o);
void ApplyRecordedOptions(const nlohmann::json& recorded, Options& o);

// Writes a run's recording as it goes. Start opens the file and writes the header; Attach
// listens to the engine's input queue; FrameDelta is told each frame's time before the frame;
// Finish writes the end line.
class RunRecorder {
 public:
  bool Start(const std::filesystem::path& file, std::uint64_t seed, const nlohmann::json& options,
             const SettingsStore::ValueMap& store, std::string& error);
  void Attach(Engine& engine);
  void FrameDelta(const Engine& engine, float dt);
  void Finish(const Engine& engine);

 private:
  void Write(const RecordedEntry& entry);
  std::ofstream out_;
  const Engine* engine_ = nullptr;
  std::optional<float> lastDt_;
};

// Feeds a recording's events into the queue at their frames (a module that runs before the
// input module) and gives each frame its recorded time.
class RunPlayback final : public EngineModule {
 public:
  static constexpr int kModuleOrder = -1500;
  explicit RunPlayback(Recording recording);

  // Shuts the live sources out of the engine's input queue.
  void Attach(Engine& engine);
  void BeginFrame() override;
  // The time of the frame about to be stepped (`fallback` before any dt line).
  float FrameDelta(const Engine& engine, float fallback) const;
  // The last frame to play.
  int LastFrame() const;
  const Recording& recording() const { return recording_; }

 private:
  Recording recording_;
  std::size_t next_ = 0;
  Engine* engine_ = nullptr;
};

// Compares a trace with the expected one, line by line. Nothing when they agree; otherwise a
// message naming the first frame where they part and both lines there.
std::optional<std::string> CompareTraces(const std::filesystem::path& expected, const std::filesystem::path& actual);

}  // namespace murkwell
