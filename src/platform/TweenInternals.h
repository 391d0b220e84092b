#pragma once
// The inside of the tweens, shared by Tween.cpp (the clock, sequences, handles and the manager)
// and TweenChannels.cpp (what a tween moves, and the shorthands that make one). Game code uses
// Tween.h; nothing here is part of its contract.

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "platform/Ease.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Tween.h"

namespace murkwell::detail {

// Float frame times summed over many frames fall a hair short of round numbers; this much short of
// a loop's end still ends it.
inline constexpr double kTimeEpsilon = 1e-5;

template <class F> void Call(const std::function<F>& action) {
  if (!action) return;
  auto copy = action;  // the callback may replace itself through its own handle
  copy();
}

// --- the clock shared by tweens and sequences ------------------------------------------------

class Playable {
 public:
  virtual ~Playable() = default;

  // Settings.
  float duration = 0;  // one loop
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  float delay = 0;
  const void* target = nullptr;
  std::weak_ptr<Object*> targetLife;
  bool watchesTarget = false;
  bool ignoreTimeScale = false;
  bool paused = false;
  std::function<void()> onComplete, onStepComplete, onUpdate;

  // State.
  bool killed = false;  // finished or killed: the manager lets go of it
  bool complete = false;
  bool started = false;
  SequenceState* parent = nullptr;  // the sequence that runs it, if any
  double delayElapsed = 0;
  double elapsed = 0;
  int loopsDone = 0;

  bool Endless() const { return loops < 0; }
  int LoopCount() const { return loops < 0 ? -1 : std::max(loops, 1); }
  double FullDuration() const {
    return Endless() ? std::numeric_limits<double>::infinity() : double(duration) * LoopCount();
  }
  bool TargetGone() const { return watchesTarget && targetLife.expired(); }
  bool Alive() const;

  // Shows the state at `t` seconds into its own timeline (loops included, delay not). With
  // `fire`, calls back for what it passed on the way. False when what it moves is gone.
  bool Goto(double t, bool fire) {
    if (!started) {
      started = true;
      if (!Begin()) return false;
    }
    int count = LoopCount();
    int reached;  // loops finished at t
    bool done;
    if (duration <= 0) {
      reached = count < 0 ? 1 : count;
      done = true;
    } else {
      if (count > 0) t = std::min(t, double(duration) * count);
      t = std::max(t, 0.0);
      double whole = std::floor((t + kTimeEpsilon) / duration);
      reached = static_cast<int>(std::min(whole, double(INT_MAX / 2)));
      done = count > 0 && reached >= count;
      if (done) reached = count;
    }
    if (reached < loopsDone) {  // played backwards by a yoyo-ing sequence
      loopsDone = reached;
      complete = false;
    }
    int steps = 0;
    while (loopsDone < reached) {
      if (!Render(loopsDone, duration, fire)) return false;
      if (!Alive()) return true;
      ++loopsDone;
      ++steps;
    }
    if (!done && !Render(reached, t - double(reached) * duration, fire)) return false;
    if (!fire) {
      complete = done;
      return true;
    }
    Call(onUpdate);
    for (int i = 0; i < steps && Alive(); ++i) Call(onStepComplete);
    if (done && !complete && Alive()) {
      complete = true;
      Call(onComplete);
    }
    complete = done;
    return true;
  }

  // Back to the start values, ready to play again; no callbacks.
  void Rewind() {
    if (!started || TargetGone()) return;
    loopsDone = 0;
    complete = false;
    RewindValues();
  }

  // Jumps to the end as if it had played out (an endless one stays where it is).
  void Finish() {
    if (Endless() || TargetGone()) return;
    delayElapsed = delay;
    elapsed = FullDuration();
    if (!Goto(elapsed, true)) killed = true;
  }

 protected:
  virtual bool Begin() = 0;
  // Shows loop `loop` at `local` seconds into it.
  virtual bool Render(int loop, double local, bool fire) = 0;
  virtual void RewindValues() = 0;
  bool Backwards(int loop) const { return loopType == LoopType::Yoyo && loop % 2 == 1; }
};

// --- tweens ----------------------------------------------------------------------------------

// What a tween moves: reads its start when the tween starts, then shows eased fractions of the way.
class Channel {
 public:
  virtual ~Channel() = default;
  virtual bool Capture(bool relative) = 0;
  virtual bool Apply(float u) = 0;
};

class TweenState final : public Playable {
 public:
  Ease ease = kDefaultEase;
  bool relative = false;
  std::unique_ptr<Channel> channel;

 protected:
  bool Begin() override { return channel->Capture(relative); }
  bool Render(int loop, double local, bool) override {
    float frac = duration > 0 ? Clamp01(static_cast<float>(local / duration)) : 1.0f;
    if (Backwards(loop)) frac = 1.0f - frac;
    return channel->Apply(Evaluate(ease, frac));
  }
  void RewindValues() override { channel->Apply(0.0f); }
};

// Makes a tween of `channel` and hands it to the running engine's manager. With a target, the
// tween is tied to it and ends silently when it is destroyed.
Tween StartTween(std::unique_ptr<Channel> channel, float duration, const Object* target);

}  // namespace murkwell::detail
