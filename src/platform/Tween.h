#pragma once
// Tweens: a value carried from where it is to where it should be over a duration, along an ease,
// and sequences that string tweens, waits and calls together on one timeline.
//
//   Tween t = Tweens::LocalMove(transform(), {0, 0, 0}, 1.5f).SetEase(Ease::OutBack).SetTarget(this);
//   Sequence s = Tweens::CreateSequence();
//   s.Append(Tweens::Scale(transform(), 1.1f, 0.15f)).AppendCallback([] { ... }).AppendInterval(0.9f);
//   Tweens::Kill(this);  Tweens::Pause(this);  Tweens::Play(this);
//
// The default ease is OutQuad (kDefaultEase in Ease.h): every tween that doesn't call SetEase
// uses it, including jumps and shakes.
//
// Timing. A tween made during a frame's Update (or before the first frame) starts advancing in
// that same frame's animation pass (step 4 of the frame) by the frame's delta; one made inside a
// tween callback starts in the next frame. Each frame adds its delta to the tween's clock; the
// tween finishes on the first frame where the clock reaches the duration (to within 1e-5 s), with
// its value set exactly to the end value, and then calls OnComplete. Start values are read when
// the tween starts, after its delay; inside a sequence, when the sequence's clock reaches it.
// Scaled tweens stand still while the time scale is 0; SetIgnoreTimeScale() runs one on real time.
//
// Handles. Tween and Sequence are small handles onto the running state; copy them freely and keep
// them by value. Once the tween has finished or been killed the handle reads as inactive and every
// call on it does nothing, so a stored handle never dangles.
//
// Targets. SetTarget ties a tween or sequence to any pointer so Tweens::Kill/Pause/Play can find
// it. When the target is an Object (a component, a GameObject, a Transform) the tween also ends
// silently, without OnComplete, once that object is destroyed. Transform shorthands are tied to
// their transform unless SetTarget says otherwise, and end silently when it goes. Only tweens and
// sequences at the top level are found by target: one added to a sequence belongs to it.
//
// Loops. SetLoops(n) plays n times; n < 0 loops endlessly; 0 counts as 1. Restart jumps back to
// the start value at each loop; Yoyo plays every second loop backwards, so an even count ends
// where it began.

#include <functional>
#include <memory>
#include <vector>

#include "platform/Ease.h"
#include "platform/Engine.h"
#include "platform/Math.h"

namespace murkwell {

class Object;
class Transform;

enum class LoopType { Restart, Yoyo };

// How LocalRotate treats angles: Fast turns each axis the short way round (never more than 180
// degrees); FastBeyond360 goes numerically from the current angle to the one given, so 0 -> 720
// spins twice.
enum class RotateMode { Fast, FastBeyond360 };

namespace detail {
class Playable;
class SequenceState;
}  // namespace detail

// What tweens and sequences share. Setters return a copy of the handle so calls chain.
template <class Self>
class TweenHandle {
 public:
  // Running or waiting to run: not finished, not killed, and what it moves still exists.
  bool IsActive() const;
  bool IsPlaying() const;  // active and not paused
  float Elapsed() const;   // seconds played since the delay, over all loops
  float Duration() const;  // one loop, seconds
  int CompletedLoops() const;

  Self SetLoops(int loops, LoopType type = LoopType::Restart);
  Self SetDelay(float seconds);
  Self SetTarget(const void* target);
  Self SetTarget(const Object* target);
  Self SetIgnoreTimeScale(bool ignore = true);
  Self OnComplete(std::function<void()> action);
  Self OnStepComplete(std::function<void()> action);  // after every loop, the last one too
  Self OnUpdate(std::function<void()> action);        // every frame it advances

  // Kill stops it where it is (with complete, it first jumps to the end and calls back as if it
  // had finished; an endless one just stops). A tween inside a sequence is run by the sequence
  // and can't be killed, paused or completed on its own.
  void Kill(bool complete = false);
  void Pause();
  void Play();
  void Complete();

  explicit TweenHandle(std::shared_ptr<detail::Playable> state = nullptr);

 protected:
  std::shared_ptr<detail::Playable> Lock() const { return state_.lock(); }
  std::weak_ptr<detail::Playable> state_;

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenHandle<Tween> {
 public:
  using TweenHandle::TweenHandle;
  Tween SetEase(Ease ease);
  // The end value given is an offset from the start value.
  Tween SetRelative(bool relative = true);

 private:
  friend class Sequence;
};

class Sequence : public TweenHandle<Sequence> {
 public:
  using TweenHandle::TweenHandle;
  // Items go on the sequence's timeline; a tween's own delay moves it later on the timeline.
  // Sequences can be built only before they start, and an item must be fresh: not yet started,
  // not in another sequence.
  Sequence Append(const Tween& tween);  // at the end of the timeline
  Sequence Append(const Sequence& sequence);
  Sequence Join(const Tween& tween);  // together with the item appended, joined or inserted last
  Sequence Join(const Sequence& sequence);
  Sequence Insert(float atSeconds, const Tween& tween);
  Sequence Insert(float atSeconds, const Sequence& sequence);
  Sequence AppendInterval(float seconds);
  Sequence AppendCallback(std::function<void()> action);
  Sequence InsertCallback(float atSeconds, std::function<void()> action);

 private:
  enum class Place { End, WithLast, At };
  Sequence Add(std::shared_ptr<detail::Playable> item, Place place, float at);
};

// Runs every tween of one engine; added to the engine the first time a tween is made there, so
// each engine (and each test harness) has its own.
class TweenManager final : public EngineModule {
 public:
  static constexpr int kModuleOrder = 0;
  static TweenManager& For(Engine& engine);
  static TweenManager* Find(const Engine& engine);

  TweenManager();
  ~TweenManager() override;

  void Animate(float scaledDelta, float realDelta) override;
  void Shutdown() override;

  void Add(std::shared_ptr<detail::Playable> playable);
  int Kill(const void* target, bool complete);
  int Pause(const void* target);
  int Play(const void* target);
  void KillAll(bool complete);
  bool IsTweening(const void* target) const;
  int ActiveCount() const;  // top-level tweens and sequences not yet finished or killed

 private:
  void Advance(detail::Playable& p, float scaledDelta, float realDelta);
  template <class F> int ForTarget(const void* target, F&& action);
  void DropFinished();

  std::vector<std::shared_ptr<detail::Playable>> active_;
  std::vector<std::shared_ptr<detail::Playable>> added_;  // made while the pass runs
  bool animating_ = false;
};

// Making tweens on the running engine.
class Tweens {
 public:
  // World position.
  static Tween Move(Transform& transform, Vector3 to, float duration);
  static Tween MoveX(Transform& transform, float to, float duration);
  static Tween MoveY(Transform& transform, float to, float duration);
  static Tween MoveZ(Transform& transform, float to, float duration);
  // Local position.
  static Tween LocalMove(Transform& transform, Vector3 to, float duration);
  static Tween LocalMoveX(Transform& transform, float to, float duration);
  static Tween LocalMoveY(Transform& transform, float to, float duration);
  static Tween LocalMoveZ(Transform& transform, float to, float duration);
  // Local scale; a single number scales all three axes.
  static Tween Scale(Transform& transform, Vector3 to, float duration);
  static Tween Scale(Transform& transform, float to, float duration);
  static Tween ScaleX(Transform& transform, float to, float duration);
  static Tween ScaleY(Transform& transform, float to, float duration);
  // Local Euler angles in degrees, starting from the current (0..360) angles.
  static Tween LocalRotate(Transform& transform, Vector3 to, float duration,
                           RotateMode mode = RotateMode::Fast);
  // Hops along the way from the local position to `to`: `jumps` arcs, each rising `power` above
  // the straight line between the two points.
  static Tween LocalJump(Transform& transform, Vector3 to, float power, int jumps, float duration);
  // Shakes the local position in x and y and comes back to it at the end. vibrato: shakes per
  // second; randomness: 0..180 degrees of wander in each new direction; snapping rounds to
  // whole units; fadeOut lets the shakes die down towards the end.
  static Tween ShakePosition(Transform& transform, float duration, float strength = 1.0f,
                             int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                             bool fadeOut = true);

  // Any value through a getter and a setter.
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
                  float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                  float duration);
  static Tween TweenColor(std::function<Color()> getter, std::function<void(Color)> setter,
                          Color to, float duration);
  // Only the alpha moves; the other channels are read back each frame and kept.
  static Tween TweenFade(std::function<Color()> getter, std::function<void(Color)> setter,
                         float toAlpha, float duration);

  static Sequence CreateSequence();

  // By target; each returns how many top-level tweens and sequences it touched.
  static int Kill(const void* target, bool complete = false);
  static int Kill(const Object* target, bool complete = false);
  static int Pause(const void* target);
  static int Pause(const Object* target);
  static int Play(const void* target);
  static int Play(const Object* target);
  static bool IsTweening(const void* target);
  static bool IsTweening(const Object* target);
  static void KillAll(bool complete = false);
  static int ActiveCount();
};

}  // namespace murkwell
