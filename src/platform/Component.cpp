/*
 * Implements what all components share: class numbers, the enabled state and timed work.
 * SetEnabled pairs OnEnable with OnDisable through enabledCalled_. Routines and delayed calls are
 * passed to the current engine's scheduler with this component as their owner.
 */
#include "platform/Component.h"

#include <atomic>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace murkwell {

// Only the enabled flag carries over; owner, lifecycle flags and engine slots keep their defaults,
// so a copy starts its life afresh.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

namespace {
std::atomic<int> g_classCount{0};
}

int Component::AssignClassId() const {
  static std::mutex mutex;
  static std::unordered_map<std::type_index, int> ids;
  std::lock_guard lock(mutex);
  // The size is read before the insert, so the first class gets 0 and the next 1; a known class
  // keeps its number. Called from a base constructor, typeid would name that base and classId_
  // would keep the wrong number.
  auto [it, added] = ids.try_emplace(std::type_index(typeid(*this)), static_cast<int>(ids.size()));
  if (added) g_classCount.store(static_cast<int>(ids.size()), std::memory_order_release);
  classId_ = it->second;
  return classId_;
}

int Component::classCount() { return g_classCount.load(std::memory_order_acquire); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled && !started_ && Engine::HasCurrent()) Engine::Current().startsMayBeReady_ = true;
  // enabled_ is already stored, so a change made while the object is inactive is kept even though
  // no hook runs here.
  if (!owner_ || !owner_->activeInHierarchy() || destroying_) return;
  if (enabled && !enabledCalled_) {
    // Set before the hook runs, so an OnEnable that calls SetEnabled(false) still gets its
    // OnDisable.
    enabledCalled_ = true;
    OnEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!owner_ || !owner_->activeInHierarchy()) {
    // Like a routine on an inactive object: it never runs.
    return {};
  }
  return Engine::Current().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (Engine::HasCurrent()) Engine::Current().routines().Stop(handle);
  // Reset even when no engine exists, so the caller never keeps a stale handle.
  handle.Reset();
}

void Component::StopAllRoutines() {
  if (Engine::HasCurrent()) Engine::Current().routines().StopAll(this);
}

RoutineHandle Component::Invoke(std::function<void()> action, float seconds) {
  // Dropped on a component that is already on its way out: it would never be called.
  if (!owner_ || destroying_ || !Engine::HasCurrent()) return {};
  return Engine::Current().routines().Call(this, std::move(action), seconds);
}

void Component::CancelInvoke() {
  if (Engine::HasCurrent()) Engine::Current().routines().CancelCalls(this);
}

// Delayed calls and routines share one handle type, so a single call is stopped the same way.
void Component::CancelInvoke(RoutineHandle& handle) { StopRoutine(handle); }

bool Component::IsInvoking() const {
  return Engine::HasCurrent() && Engine::Current().routines().HasCalls(this);
}

}  // namespace murkwell
