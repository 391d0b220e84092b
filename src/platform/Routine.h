#pragma once
// Routines: C++20 coroutines that run timed steps across frames.
//
//   Routine Fish::Flee() {
//     PlayState("Turn_01");
//     co_await Wait(0.39f);          // resumes on the first frame at or after 0.39 s of game time
//     co_await WaitUntil([this] { return _landed; });
//     co_await SwimBack();           // another routine, run to its end
//   }
//   _fleeRoutine = StartRoutine(Flee());
//
// A routine starts at once and runs up to its first wait. The engine resumes it in the frame's
// routine pass (after Update). Stopping it, or deactivating or destroying its component's object,
// destroys the coroutine frame (its locals are released; no code after the wait runs).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace murkwell {

class Component;
struct RoutineState;

enum class WaitKind { None, Scaled, Realtime, NextFrame, EndOfFrame, Until, Routine };

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;       // the scheduler entry this coroutine runs under
    std::coroutine_handle<> parent;      // the routine awaiting this one, if nested
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // co_await on a routine runs it as a nested step of the current one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> awaiting);
  void await_resume() const noexcept {}

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

struct WaitAwaiter;

// A handle to a started routine. Copies refer to the same routine; an empty or finished handle
// is not Running().
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool Running() const;
  explicit operator bool() const { return Running(); }
  void Reset() { state_.reset(); }

 private:
  friend class RoutineScheduler;
  friend WaitAwaiter WaitRoutine(const RoutineHandle& other);
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  std::weak_ptr<RoutineState> state_;
};

// --- what a routine can wait for ----------------------------------------------------

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> predicate;
  std::weak_ptr<RoutineState> other;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time (stops while the time scale is 0).
inline WaitAwaiter Wait(float seconds) { return {WaitKind::Scaled, seconds, {}, {}}; }
// Waits `seconds` of real time, also during a pause.
inline WaitAwaiter WaitRealtime(float seconds) { return {WaitKind::Realtime, seconds, {}, {}}; }
// Resumes in the next frame's routine pass.
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}, {}}; }
// Resumes at the end of this frame, after rendering.
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}, {}}; }
// Resumes in the first routine pass where `predicate` holds (tested once per frame).
//
// A condition written inside the co_await may capture only references, pointers and plain
// values: g++ 12 destroys the captured objects of a lambda in a co_await expression twice. To
// wait on a shared_ptr, string or future, keep it in a local of the routine and capture that by
// reference:   auto status = Check();  co_await WaitUntil([&status] { return Ready(status); });
template <class F>
WaitAwaiter WaitUntil(F&& predicate) {
  using Condition = std::remove_cvref_t<F>;
  static_assert(!std::is_rvalue_reference_v<F&&> || std::is_trivially_destructible_v<Condition>,
                "capture references or plain values in a co_await WaitUntil condition (see Routine.h)");
  return {WaitKind::Until, 0, std::function<bool()>(std::forward<F>(predicate)), {}};
}
// Resumes once another started routine has finished or been stopped.
WaitAwaiter WaitRoutine(const RoutineHandle& other);

// The per-engine scheduler. Components start routines through Component::StartRoutine.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(const RoutineHandle& handle);  // a routine or a delayed call
  // The routines of one component, or of every component of one object; delayed calls stay.
  void StopAll(const Component* owner);
  void StopAllOf(const void* gameObject);

  // Delayed calls (Component::Invoke): `action` runs once, in the routine pass of the first
  // frame after this one by which `seconds` of scaled time have passed. They keep their place in
  // the pass among the routines by when they were made. Only Stop, CancelCalls and the owner's
  // destruction drop one; the owner's activity doesn't matter.
  RoutineHandle Call(Component* owner, std::function<void()> action, double seconds);
  void CancelCalls(const Component* owner);
  bool HasCalls(const Component* owner) const;

  // The engine tells the scheduler which frame is running before anything of it runs.
  void BeginFrame(int frame);
  // The frame's routine pass: scaled and real seconds elapsed this frame.
  void ResumeFrame(double scaledDelta, double realDelta);
  void ResumeEndOfFrame();
  std::size_t Count() const;

  struct Impl;

 private:
  std::shared_ptr<RoutineState> NewState(Component* owner);
  std::unique_ptr<Impl> impl_;
};

}  // namespace murkwell
