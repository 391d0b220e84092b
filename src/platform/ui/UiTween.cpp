/*
 * Moves alpha, position and scale over time: each frame the clock in UiTween::Update advances a
 * factor between 0 and 1, Sample eases it, and the subclass's Apply blends `from` and `to` and
 * writes the result to the object. The Begin helpers reuse a tween already on the object and take
 * its current value as `from` before restarting the clock, because the restart applies a value at
 * once. SpringPosition does not use that clock: it has no duration and steps from wherever the
 * object is until it is near its target.
 */
#include "platform/ui/UiTween.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Spring.h"
#include "platform/ui/Widget.h"

namespace murkwell {
namespace {

// A pass is over when its clock is this close to the duration.
constexpr double kEndSlackSeconds = 1e-5;
// SpringPosition counts as arrived this close to its target (UI units).
constexpr float kSpringArrived = 0.01f;

template <class T>
T& FindOrAdd(GameObject& object) {
  if (T* t = object.GetComponent<T>()) return *t;
  return object.AddComponent<T>();
}

// Puts a tween found or added by a Begin helper back at the start, playing forward.
void Restart(UiTween& tween, float duration) {
  tween.duration = duration;
  // Delay and style may be left over from an earlier use of the same component, so they are put
  // back; ease, ignoreTimeScale and onFinished stay as they were.
  tween.delay = 0;
  tween.style = TweenStyle::Once;
  // The direction comes first, since ResetToBeginning picks the starting factor from it.
  tween.PlayForward();
  tween.ResetToBeginning();
}

}  // namespace

MURKWELL_REGISTER_COMPONENT(AlphaTween);
MURKWELL_REGISTER_COMPONENT(PositionTween);
MURKWELL_REGISTER_COMPONENT(ScaleTween);
MURKWELL_REGISTER_COMPONENT(SpringPosition);

// --- the clock ---------------------------------------------------------------------------------------

void UiTween::Play(bool forward) {
  // Neither the factor nor the delay is touched here: a Once tween that has ended forward and is
  // played forward again ends on its next Update unless it is reset first.
  forward_ = forward;
  if (!enabled()) SetEnabled(true);
}

void UiTween::ResetToBeginning() {
  factor_ = forward_ ? 0 : 1;
  // Makes the next Update load `delay` again; until it has run out, the value sampled below stays
  // in place.
  started_ = false;
  Sample(static_cast<float>(factor_));
}

void UiTween::Sample(float factor) { Apply(Evaluate(ease, factor)); }

void UiTween::Update() {
  float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (!started_) {
    started_ = true;
    delayLeft_ = delay;
  }
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    // With 0.02 s of delay left and a frame of 0.03 s, the tween itself advances by 0.01 s in this
    // same frame.
    dt = -delayLeft_;  // what the frame had left after the delay
    delayLeft_ = 0;
  }

  // Without a positive duration, a step of 2 passes either end from any factor in 0..1, so the
  // pass ends on this frame and nothing is divided by zero.
  double step = duration > 0 ? dt / static_cast<double>(duration) : 2.0;
  // The slack is in seconds and the factor is not, so it is scaled: for a duration of 0.5 s it is
  // 0.00002 of the factor.
  double slack = duration > 0 ? kEndSlackSeconds / duration : 0;
  factor_ += forward_ ? step : -step;
  bool atEnd = forward_ ? factor_ >= 1 - slack : factor_ <= slack;
  if (!atEnd) {
    Sample(static_cast<float>(factor_));
    return;
  }

  switch (style) {
    case TweenStyle::Once:
      factor_ = forward_ ? 1 : 0;
      Sample(static_cast<float>(factor_));
      // Disabling comes before onFinished, so a handler that plays the tween again is not switched
      // off afterwards.
      SetEnabled(false);
      break;
    case TweenStyle::Loop:
      // Forward, 1.1 becomes 0.1; in reverse, -0.1 becomes 0.9. The clamp covers a pass ended just
      // short by the slack, and a frame longer than a whole pass, which still raises onFinished
      // only once.
      factor_ = forward_ ? std::clamp(factor_ - 1, 0.0, 1.0) : std::clamp(factor_ + 1, 0.0, 1.0);
      Sample(static_cast<float>(factor_));
      break;
    case TweenStyle::PingPong:
      // Turn round, carrying the overshoot back the other way.
      factor_ = std::clamp(forward_ ? 2 - factor_ : -factor_, 0.0, 1.0);
      // The overshoot above depends on the old direction, so the flip comes after it: forward at
      // 1.1 gives 0.9, now heading down.
      forward_ = !forward_;
      Sample(static_cast<float>(factor_));
      break;
  }
  onFinished();
}

void UiTween::DeclareFields(FieldVisitor& f) {
  f.Field("duration", duration);
  f.Field("delay", delay);
  f.Field("style", style);
  f.Field("ease", ease);
  f.Field("ignoreTimeScale", ignoreTimeScale);
}

// --- alpha -------------------------------------------------------------------------------------------

float AlphaTween::value() const {
  // A widget takes precedence over a panel on the same object, here and in SetValue. With neither,
  // the alpha reads as 1 and setting it does nothing.
  if (auto* w = GetComponent<Widget>()) return w->alpha();
  if (auto* p = GetComponent<Panel>()) return p->alpha;
  return 1;
}

void AlphaTween::SetValue(float alpha) {
  if (auto* w = GetComponent<Widget>()) w->SetAlpha(alpha);
  else if (auto* p = GetComponent<Panel>()) p->alpha = alpha;
}

void AlphaTween::Apply(float eased) { SetValue(Lerp(from, to, eased)); }

AlphaTween& AlphaTween::Begin(GameObject& object, float duration, float alpha) {
  auto& t = FindOrAdd<AlphaTween>(object);
  // Starting from the present alpha lets a fade be turned round midway: at 0.4, a new fade to 0
  // runs from 0.4.
  t.from = t.value();
  t.to = alpha;
  Restart(t, duration);
  return t;
}

void AlphaTween::DeclareFields(FieldVisitor& f) {
  UiTween::DeclareFields(f);
  f.Field("from", from);
  f.Field("to", to);
}

// --- position ----------------------------------------------------------------------------------------

void PositionTween::Apply(float eased) {
  Vector3 p = Vector3::Lerp(from, to, eased);
  if (worldSpace) transform().SetPosition(p);
  else transform().SetLocalPosition(p);
}

PositionTween& PositionTween::Begin(GameObject& object, float duration, Vector3 position, bool worldSpace) {
  auto& t = FindOrAdd<PositionTween>(object);
  // Set before Restart, whose first Apply already writes to the chosen space; `from` has to be
  // read in that space too.
  t.worldSpace = worldSpace;
  t.from = worldSpace ? object.transform().position() : object.transform().localPosition();
  t.to = position;
  Restart(t, duration);
  return t;
}

void PositionTween::DeclareFields(FieldVisitor& f) {
  UiTween::DeclareFields(f);
  f.Field("from", from);
  f.Field("to", to);
  f.Field("worldSpace", worldSpace);
}

// --- scale -------------------------------------------------------------------------------------------

void ScaleTween::Apply(float eased) { transform().SetLocalScale(Vector3::Lerp(from, to, eased)); }

ScaleTween& ScaleTween::Begin(GameObject& object, float duration, Vector3 scale) {
  auto& t = FindOrAdd<ScaleTween>(object);
  t.from = object.transform().localScale();
  t.to = scale;
  Restart(t, duration);
  return t;
}

void ScaleTween::DeclareFields(FieldVisitor& f) {
  UiTween::DeclareFields(f);
  f.Field("from", from);
  f.Field("to", to);
}

// --- spring ------------------------------------------------------------------------------------------

SpringPosition& SpringPosition::Begin(GameObject& object, Vector3 position, float strength) {
  auto& s = FindOrAdd<SpringPosition>(object);
  s.target = position;
  s.strength = strength;
  // A spring that is still running just gets the new target and goes on from where the object is.
  // `worldSpace` is not changed, so `position` is taken in the space the component already uses.
  if (!s.enabled()) s.SetEnabled(true);
  return s;
}

void SpringPosition::Update() {
  float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
  Vector3 now = worldSpace ? transform().position() : transform().localPosition();
  Vector3 next = SpringLerp(now, target, strength, dt);
  // Measured after the step, then snapped, so the object rests exactly on the target and not up to
  // 0.01 units away.
  bool arrived = Vector3::Distance(next, target) < kSpringArrived;
  if (arrived) next = target;
  if (worldSpace) transform().SetPosition(next);
  else transform().SetLocalPosition(next);
  if (!arrived) return;
  SetEnabled(false);
  onFinished();
}

void SpringPosition::DeclareFields(FieldVisitor& f) {
  f.Field("target", target);
  f.Field("strength", strength);
  f.Field("worldSpace", worldSpace);
  f.Field("ignoreTimeScale", ignoreTimeScale);
}

}  // namespace murkwell
