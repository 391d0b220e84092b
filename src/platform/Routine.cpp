#include "platform/Routine.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/Log.h"

namespace murkwell {
namespace {
// Float time steps add up with rounding; a wait that is this close to done counts as done.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

struct RoutineState {
  RoutineScheduler::Impl* scheduler = nullptr;
  Component* owner = nullptr;
  std::weak_ptr<Object*> ownerLife;
  const void* ownerObject = nullptr;
  Routine::Handle top;            // empty for a delayed call
  std::function<void()> call;     // a delayed call's action
  bool delayedCall = false;
  std::coroutine_handle<> current;
  WaitKind wait = WaitKind::None;
  double remaining = 0;
  std::function<bool()> predicate;
  std::weak_ptr<RoutineState> other;
  int registeredFrame = 0;
  std::uint64_t registeredEndPass = 0;
  bool running = false;
  bool stopRequested = false;
  bool done = false;
};

struct RoutineScheduler::Impl {
  std::vector<std::shared_ptr<RoutineState>> routines;
  // How many entries of `routines` each component and each object owns, so that stopping the
  // routines of one that has none (most objects leaving) needn't walk the list.
  std::unordered_map<const void*, int> byOwner, byObject;
  int frame = 0;              // the running frame; waits registered in it resume from the next
  std::uint64_t endPass = 0;  // end-of-frame passes so far

  void Run(const std::shared_ptr<RoutineState>& state) {
    if (state->delayedCall) {
      // Finished before it runs, so the action may schedule the same call again or cancel others.
      std::function<void()> action = std::move(state->call);
      Finish(state);
      RunCall(action);
      return;
    }
    state->wait = WaitKind::None;
    state->running = true;
    state->current.resume();
    state->running = false;
    if (state->done || state->stopRequested) Finish(state);
  }

  static void RunCall(const std::function<void()>& action) {
    try {
      action();
    } catch (const std::exception& e) {
      Log::Error(std::string("A delayed call stopped on an exception: ") + e.what());
    } catch (...) {
      Log::Error("A delayed call stopped on an unknown exception");
    }
  }

  void Finish(const std::shared_ptr<RoutineState>& state) {
    if (state->top) {
      auto top = state->top;
      state->top = {};
      state->current = {};
      top.destroy();  // releases nested routines held by the frame, too
    }
    state->call = nullptr;
    state->done = true;
    if (std::erase(routines, state)) {
      Forget(byOwner, state->owner);
      Forget(byObject, state->ownerObject);
    }
  }

  void Add(std::shared_ptr<RoutineState> state) {
    ++byOwner[state->owner];
    ++byObject[state->ownerObject];
    routines.push_back(std::move(state));
  }
  static void Forget(std::unordered_map<const void*, int>& counts, const void* key) {
    auto it = counts.find(key);
    if (it != counts.end() && --it->second <= 0) counts.erase(it);
  }
  static bool Owns(const std::unordered_map<const void*, int>& counts, const void* key) {
    return counts.find(key) != counts.end();
  }

  void StopWhere(const std::function<bool(const RoutineState&)>& pred) {
    // Most objects leaving have nothing running: look before copying the list.
    if (std::none_of(routines.begin(), routines.end(), [&](const auto& s) { return !s->done && pred(*s); })) return;
    auto snapshot = routines;
    for (auto& s : snapshot) {
      if (s->done || !pred(*s)) continue;
      if (s->running) {
        s->stopRequested = true;  // destroyed when it next suspends
      } else {
        Finish(s);
      }
    }
  }
};

// --- Routine ---------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> awaiting) {
  RoutineState* state = awaiting.promise().state;
  handle_.promise().state = state;
  handle_.promise().parent = awaiting;
  state->current = handle_;
  return handle_;  // the nested routine runs now, inside the caller's step
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& promise = h.promise();
  if (promise.parent) {
    promise.state->current = promise.parent;
    return promise.parent;  // back to the awaiting routine
  }
  promise.state->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("A routine stopped on an exception: ") + e.what());
  } catch (...) {
    Log::Error("A routine stopped on an unknown exception");
  }
}

// --- handles and waits -------------------------------------------------------------------

bool RoutineHandle::Running() const {
  auto s = state_.lock();
  return s && !s->done && !s->stopRequested;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  RoutineState* state = h.promise().state;
  state->current = h;
  state->wait = kind;
  state->remaining = seconds;
  state->predicate = std::move(predicate);
  state->other = other;
  state->registeredFrame = state->scheduler->frame;
  state->registeredEndPass = state->scheduler->endPass;
}

WaitAwaiter WaitRoutine(const RoutineHandle& other) { return {WaitKind::Routine, 0, {}, other.state_}; }

// --- the scheduler -------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler() : impl_(std::make_unique<Impl>()) {}

// A routine or delayed call of `owner` (none for the engine's own), not yet scheduled.
std::shared_ptr<RoutineState> RoutineScheduler::NewState(Component* owner) {
  auto state = std::make_shared<RoutineState>();
  state->scheduler = impl_.get();
  state->owner = owner;
  if (owner) {
    state->ownerLife = owner->LifeToken();
    state->ownerObject = &owner->gameObject();
  }
  return state;
}

RoutineScheduler::~RoutineScheduler() {
  auto all = impl_->routines;
  for (auto& s : all) impl_->Finish(s);
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto state = NewState(owner);
  state->top = h;
  state->current = h;
  h.promise().state = state.get();
  impl_->Add(state);
  RoutineHandle handle(state);
  impl_->Run(state);  // runs up to its first wait, like any started routine
  return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  auto s = handle.state_.lock();
  if (!s || s->done) return;
  impl_->StopWhere([raw = s.get()](const RoutineState& r) { return &r == raw; });
}

void RoutineScheduler::StopAll(const Component* owner) {
  if (!Impl::Owns(impl_->byOwner, owner)) return;
  impl_->StopWhere([owner](const RoutineState& r) { return !r.delayedCall && r.owner == owner; });
}

void RoutineScheduler::StopAllOf(const void* gameObject) {
  if (!Impl::Owns(impl_->byObject, gameObject)) return;
  impl_->StopWhere([gameObject](const RoutineState& r) { return !r.delayedCall && r.ownerObject == gameObject; });
}

RoutineHandle RoutineScheduler::Call(Component* owner, std::function<void()> action, double seconds) {
  if (!action) return {};
  auto state = NewState(owner);
  state->delayedCall = true;
  state->call = std::move(action);
  // Waits like a routine's Wait(seconds) made now.
  state->wait = WaitKind::Scaled;
  state->remaining = seconds;
  state->registeredFrame = impl_->frame;
  state->registeredEndPass = impl_->endPass;
  impl_->Add(state);
  return RoutineHandle(state);
}

void RoutineScheduler::CancelCalls(const Component* owner) {
  if (!Impl::Owns(impl_->byOwner, owner)) return;
  impl_->StopWhere([owner](const RoutineState& r) { return r.delayedCall && r.owner == owner; });
}

bool RoutineScheduler::HasCalls(const Component* owner) const {
  if (!Impl::Owns(impl_->byOwner, owner)) return false;
  return std::any_of(impl_->routines.begin(), impl_->routines.end(), [owner](const auto& s) {
    return s->delayedCall && !s->done && s->owner == owner && !s->ownerLife.expired();
  });
}

void RoutineScheduler::ResumeFrame(double scaledDelta, double realDelta) {
  // A wait is first checked in the frame after the one it started in, so a wait that starts in
  // Update never resumes in the same frame, and a wait started in LateUpdate resumes in the next.
  auto snapshot = impl_->routines;
  for (auto& s : snapshot) {
    if (s->done || s->running || s->registeredFrame >= impl_->frame) continue;
    if (s->owner && s->ownerLife.expired()) {
      impl_->Finish(s);
      continue;
    }
    bool ready = false;
    switch (s->wait) {
      case WaitKind::None: ready = false; break;
      case WaitKind::Scaled:
        s->remaining -= scaledDelta;
        ready = s->remaining <= kTimeEpsilon;
        break;
      case WaitKind::Realtime:
        s->remaining -= realDelta;
        ready = s->remaining <= kTimeEpsilon;
        break;
      case WaitKind::NextFrame: ready = true; break;
      case WaitKind::EndOfFrame: ready = false; break;
      case WaitKind::Until: ready = !s->predicate || s->predicate(); break;
      case WaitKind::Routine: {
        auto o = s->other.lock();
        ready = !o || o->done;
        break;
      }
    }
    if (ready && !s->done) impl_->Run(s);
  }
}

void RoutineScheduler::BeginFrame(int frame) { impl_->frame = frame; }

void RoutineScheduler::ResumeEndOfFrame() {
  ++impl_->endPass;
  auto snapshot = impl_->routines;
  for (auto& s : snapshot) {
    if (s->done || s->running || s->wait != WaitKind::EndOfFrame) continue;
    if (s->registeredEndPass >= impl_->endPass) continue;
    if (s->owner && s->ownerLife.expired()) {
      impl_->Finish(s);
      continue;
    }
    impl_->Run(s);
  }
}

std::size_t RoutineScheduler::Count() const { return impl_->routines.size(); }

}  // namespace murkwell
