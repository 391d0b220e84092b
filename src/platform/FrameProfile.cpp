/*
 * Splits each frame's time among its phases and turns the stored samples into a table or JSON.
 * BeginFrame clears the running totals, each Mark closes the phase in progress and opens the next,
 * and EndFrame closes the last one, appends one sample to every list and takes the scene counts.
 * Percentiles are worked out only when a result is asked for, from the full list of frames.
 */
#include "platform/FrameProfile.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/Engine.h"
#include "platform/Physics2D.h"

namespace murkwell {
namespace {

// Counting every object walks the whole scene graph; once in this many frames is plenty.
constexpr int kObjectSampleEvery = 30;

// Indexed by the value of FramePhase, so the order here and in kKeys must follow the enum.
constexpr const char* kNames[FrameProfile::kPhases] = {
    "input", "fixed update", "triggers", "update", "routines", "animate",
    "late update", "draw", "present", "frame end"};
constexpr const char* kKeys[FrameProfile::kPhases] = {
    "input", "fixed_update", "triggers", "update", "routines", "animate",
    "late_update", "draw", "present", "frame_end"};

// Takes its own copy because sorting reorders it; the stored samples stay in frame order. No
// samples gives all zeros.
FrameProfile::Summary Summarise(std::vector<float> v) {
  FrameProfile::Summary s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  // Picks the nearest sample, without interpolating: adding 0.5 before the cut rounds the index.
  // With 100 samples, p99 is 98.01 + 0.5, cut to index 98, the second largest; with 10 it is 8.91
  // + 0.5, index 9, the same as max.
  auto at = [&](double q) { return static_cast<double>(v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)]); };
  s.p50 = at(0.5);
  s.p99 = at(0.99);
  s.max = v.back();
  double sum = 0;
  for (float x : v) sum += x;
  s.mean = sum / static_cast<double>(v.size());
  return s;
}

}  // namespace

const char* FramePhaseName(FramePhase phase) { return kNames[static_cast<int>(phase)]; }

void FrameProfile::Attach(Engine& engine) {
  // Lets go of the former engine first, so it isn't left pointing at this profile.
  if (engine_) Detach();
  engine_ = &engine;
  engine.SetProfile(this);
}

void FrameProfile::Detach() {
  if (engine_) engine_->SetProfile(nullptr);
  engine_ = nullptr;
}

FrameProfile* FrameProfile::Current() { return Engine::HasCurrent() ? Engine::Current().profile() : nullptr; }

void FrameProfile::BeginFrame() {
  current_.fill(0);
  frameStart_ = markAt_ = Clock::now();
  phase_ = static_cast<int>(FramePhase::Input);  // the frame's bookkeeping counts as input
}

void FrameProfile::Mark(FramePhase phase) {
  Clock::time_point now = Clock::now();
  // Adds rather than assigns, since a phase can be marked several times in one frame, as when
  // fixed steps and triggers alternate. A phase_ of -1 means no phase is open, and the elapsed
  // time is dropped.
  if (phase_ >= 0) current_[phase_] += std::chrono::duration<double, std::milli>(now - markAt_).count();
  markAt_ = now;
  phase_ = static_cast<int>(phase);
}

void FrameProfile::EndFrame() {
  Clock::time_point now = Clock::now();
  if (phase_ >= 0) current_[phase_] += std::chrono::duration<double, std::milli>(now - markAt_).count();
  phase_ = -1;
  double logic = 0;
  for (int i = 0; i < kPhases; ++i) {
    samples_[i].push_back(static_cast<float>(current_[i]));
    // With 3 ms of update, 5 of draw and 8 of present, logic is 3 while the frame's total is 16.
    if (i != static_cast<int>(FramePhase::Draw) && i != static_cast<int>(FramePhase::Present)) logic += current_[i];
  }
  logic_.push_back(static_cast<float>(logic));
  total_.push_back(static_cast<float>(std::chrono::duration<double, std::milli>(now - frameStart_).count()));
  Sample();
}

void FrameProfile::Sample() {
  if (!engine_) return;
  if (auto* physics = engine_->FindModule<Physics2D>()) {
    int pairs = physics->touchingPairCount();
    peakColliders_ = std::max(peakColliders_, physics->colliderCount());
    peakPairs_ = std::max(peakPairs_, pairs);
    pairSum_ += pairs;
  }
  // The count is tested before it goes up, so the first sampled frame is counted, then the 31st
  // and the 61st. A peak between those frames goes unseen.
  if (sampled_++ % kObjectSampleEvery == 0) {
    int objects = 0;
    engine_->ForEachObject(false, [&](GameObject&) { ++objects; });
    peakObjects_ = std::max(peakObjects_, objects);
  }
}

FrameProfile::Summary FrameProfile::Phase(FramePhase phase) const { return Summarise(samples_[static_cast<int>(phase)]); }
FrameProfile::Summary FrameProfile::Logic() const { return Summarise(logic_); }
FrameProfile::Summary FrameProfile::Total() const { return Summarise(total_); }
// Divides by all recorded frames, so a frame without a physics module counts as zero pairs.
double FrameProfile::meanPairs() const { return logic_.empty() ? 0 : static_cast<double>(pairSum_) / static_cast<double>(logic_.size()); }

std::string FrameProfile::Table() const {
  std::ostringstream out;
  char line[160];
  std::snprintf(line, sizeof line, "%-14s %9s %9s %9s %9s\n", "phase (ms)", "p50", "p99", "max", "mean");
  out << line;
  auto row = [&](const char* name, const Summary& s) {
    std::snprintf(line, sizeof line, "%-14s %9.4f %9.4f %9.4f %9.4f\n", name, s.p50, s.p99, s.max, s.mean);
    out << line;
  };
  for (int i = 0; i < kPhases; ++i) row(kNames[i], Phase(static_cast<FramePhase>(i)));
  row("logic", Logic());
  row("frame", Total());
  std::snprintf(line, sizeof line, "%d frames; peak %d objects, %d colliders, %d touching pairs (mean %.1f)\n",
                frames(), peakObjects_, peakColliders_, peakPairs_, meanPairs());
  out << line;
  return out.str();
}

std::string FrameProfile::Json() const {
  std::ostringstream out;
  // With fixed notation, precision means digits after the point; otherwise it would mean
  // significant digits.
  out.setf(std::ios::fixed);
  out.precision(4);
  // Each entry brings its own leading comma, so something must already stand in the object;
  // "frames" does.
  auto put = [&](const char* key, const Summary& s) {
    out << ",\"" << key << "\":{\"p50\":" << s.p50 << ",\"p99\":" << s.p99 << ",\"max\":" << s.max
        << ",\"mean\":" << s.mean << "}";
  };
  out << "{\"profile\":{\"frames\":" << frames();
  for (int i = 0; i < kPhases; ++i) put(kKeys[i], Phase(static_cast<FramePhase>(i)));
  put("logic", Logic());
  put("frame", Total());
  out.precision(1);
  out << ",\"objects\":" << peakObjects_ << ",\"colliders\":" << peakColliders_ << ",\"pairs\":" << peakPairs_
      << ",\"pairs_mean\":" << meanPairs() << "}}";
  return out.str();
}

}  // namespace murkwell
