#pragma once
// Where the time of each frame goes. Installed on an engine (the program's `--profile`, the
// benchmarks), it is told as each phase of Engine::Step begins and keeps every frame's time per
// phase, so a run ends with medians and 99th percentiles instead of one average that hides the
// slow frames. It also samples what the frame worked on: live objects, colliders and the
// trigger pairs touching.
//
// Phases follow the frame (platform/Engine.h): input, fixed updates, trigger steps (the physics
// module's part of each fixed step), update, routines, animate (tweens and animators), late
// update, draw (collecting and building what the renderer draws), present (the backend's flip),
// frame end (destroys, scene loads). A phase's time runs from its mark to the next mark; the
// "logic" figure is the frame without draw and present, which is what a headless run spends.
//
// The marks are two clock reads apart; with no profile installed the engine pays one pointer
// test per phase.

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace murkwell {

class Engine;

enum class FramePhase {
  Input,
  FixedUpdate,
  Triggers,
  Update,
  Routines,
  Animate,
  LateUpdate,
  Draw,
  Present,
  FrameEnd,
  Count
};
const char* FramePhaseName(FramePhase phase);

class FrameProfile {
 public:
  static constexpr int kPhases = static_cast<int>(FramePhase::Count);

  // Puts this profile on `engine` (one at a time; the engine doesn't own it). Detach before the
  // profile goes.
  void Attach(Engine& engine);
  void Detach();
  // The profile of the running engine, or nullptr (for marks made outside the engine's loop).
  static FrameProfile* Current();

  // Called by the engine (and the renderer, for present): the phase that starts now.
  void BeginFrame();
  void Mark(FramePhase phase);
  void EndFrame();

  // --- results -----------------------------------------------------------------------------
  struct Summary {
    double p50 = 0, p99 = 0, max = 0, mean = 0;  // milliseconds per frame
  };
  int frames() const { return static_cast<int>(logic_.size()); }
  Summary Phase(FramePhase phase) const;
  Summary Logic() const;  // every phase but draw and present
  Summary Total() const;
  // Largest and mean counts sampled over the frames.
  int peakObjects() const { return peakObjects_; }
  int peakColliders() const { return peakColliders_; }
  int peakPairs() const { return peakPairs_; }
  double meanPairs() const;

  std::string Table() const;  // one row a phase, for a person
  std::string Json() const;   // one line, for a script

 private:
  using Clock = std::chrono::steady_clock;
  void Sample();

  Engine* engine_ = nullptr;
  Clock::time_point frameStart_, markAt_;
  int phase_ = -1;
  std::array<double, kPhases> current_{};
  std::array<std::vector<float>, kPhases> samples_;
  std::vector<float> logic_, total_;
  int peakObjects_ = 0, peakColliders_ = 0, peakPairs_ = 0;
  long long pairSum_ = 0;
  int sampled_ = 0;
};

}  // namespace murkwell
