// What tweens move: transform properties, jumps, shakes and values behind a getter and a setter,
// and the Tweens shorthands that make them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/TweenInternals.h"

namespace murkwell {
namespace {

// Lerps that land exactly on the ends, so a finished tween reads its end value bit for bit.
float Mix(float a, float b, float u) {
  // u isn't clamped here, so a value past the ends extrapolates: Mix(0, 10, 1.1) gives 11. Callers
  // that can't take that, such as the shake, must clamp first.
  if (u == 1.0f) return b;
  if (u == 0.0f) return a;
  return a + (b - a) * u;
}
Vector3 Mix(Vector3 a, Vector3 b, float u) { return {Mix(a.x, b.x, u), Mix(a.y, b.y, u), Mix(a.z, b.z, u)}; }
Color Mix(Color a, Color b, float u) { return {Mix(a.r, b.r, u), Mix(a.g, b.g, u), Mix(a.b, b.b, u), Mix(a.a, b.a, u)}; }

// One overload for each type ValueChannel is made with, so its Capture can resolve a relative end.
// The float versions of Add and Mix must stay declared above the template, since
// argument-dependent lookup finds nothing for a built-in type.
float Add(float a, float b) { return a + b; }
Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

// Returns a reference so the same call reads or writes a component. Anything other than 0 or 1
// lands on z, so the -1 that means "all axes" must be handled before calling this.
float& Axis(Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

}  // namespace

namespace detail {

enum class TransformProperty { Position, LocalPosition, LocalScale, LocalEuler };

// Moves one transform property, whole or along a single axis. Capture has to run before Apply:
// until then from_ is unset and to_ may still be an offset or hold just one meaningful component.
class TransformChannel final : public Channel {
 public:
  TransformChannel(Transform& t, TransformProperty property, int axis, Vector3 to,
                   RotateMode mode = RotateMode::FastBeyond360)
      : transform_(t), property_(property), axis_(axis), to_(to), mode_(mode) {}

  bool Capture(bool relative) override {
    Transform* t = transform_.get();
    if (!t) return false;
    from_ = Read(*t);
    // With one axis, to_ arrives with zeros in the other two components, so they are replaced by
    // the start values. From (1, 2, 3), axis 1 and a relative 5, end is 7 and to_ becomes (1, 7,
    // 3). The end must be worked out before to_ is overwritten.
    if (axis_ >= 0) {
      float end = Axis(to_, axis_) + (relative ? Axis(from_, axis_) : 0.0f);
      to_ = from_;
      Axis(to_, axis_) = end;
    } else if (relative) {
      to_ = from_ + to_;
    }
    // Moves each end angle to the equivalent nearest the start, so the plain lerp in Apply takes
    // the short way: 350 to 10 becomes 350 to 370. It runs after relative ends are resolved, so a
    // relative 270 from 0 is also shortened, to -90.
    if (property_ == TransformProperty::LocalEuler && mode_ == RotateMode::Fast)
      for (int a = 0; a < 3; ++a) Axis(to_, a) = Axis(from_, a) + DeltaAngle(Axis(from_, a), Axis(to_, a));
    return true;
  }

  bool Apply(float u) override {
    Transform* t = transform_.get();
    if (!t) return false;
    if (axis_ < 0) {
      Write(*t, Mix(from_, to_, u));
    } else {
      // One axis only: the others are left to whoever else moves them.
      Vector3 v = Read(*t);
      Axis(v, axis_) = Mix(Axis(from_, axis_), Axis(to_, axis_), u);
      Write(*t, v);
    }
    return true;
  }

 private:
  Vector3 Read(const Transform& t) const {
    switch (property_) {
      case TransformProperty::Position: return t.position();
      case TransformProperty::LocalPosition: return t.localPosition();
      case TransformProperty::LocalScale: return t.localScale();
      case TransformProperty::LocalEuler: return t.localEulerAngles();
    }
    return {};
  }
  void Write(Transform& t, Vector3 v) const {
    switch (property_) {
      case TransformProperty::Position: t.SetPosition(v); break;
      case TransformProperty::LocalPosition: t.SetLocalPosition(v); break;
      case TransformProperty::LocalScale: t.SetLocalScale(v); break;
      case TransformProperty::LocalEuler: t.SetLocalEulerAngles(v); break;
    }
  }

  Ref<Transform> transform_;
  TransformProperty property_;
  int axis_;  // 0..2, or -1 for all three
  // Capture rewrites to_ from the requested value into the absolute end, so a second relative
  // Capture would add to the end already resolved.
  Vector3 from_{}, to_;
  RotateMode mode_;
};

class JumpChannel final : public Channel {
 public:
  // A negative count becomes 0, which leaves a plain straight move with no hops.
  JumpChannel(Transform& t, Vector3 to, float power, int jumps)
      : transform_(t), to_(to), power_(power), jumps_(std::max(jumps, 0)) {}

  bool Capture(bool relative) override {
    Transform* t = transform_.get();
    if (!t) return false;
    from_ = t->localPosition();
    if (relative) to_ = from_ + to_;
    return true;
  }

  bool Apply(float u) override {
    Transform* t = transform_.get();
    if (!t) return false;
    Vector3 p = Mix(from_, to_, u);
    // Outside 0..1 the hop is left out, so an ease that overshoots slides on along the straight
    // line instead of starting another arc.
    if (u > 0.0f && u < 1.0f && jumps_ > 0) {
      // Each hop is a parabola over its share of the way, `power` high at its middle.
      float hops = u * static_cast<float>(jumps_);
      float phase = hops - std::floor(hops);
      // phase * (1 - phase) peaks at 0.25, and the 4 scales that to 1. With 2 jumps, power 3 and u
      // = 0.25, hops is 0.5, phase is 0.5 and the full 3 is added.
      p.y += power_ * 4.0f * phase * (1.0f - phase);
    }
    t->SetLocalPosition(p);
    return true;
  }

 private:
  Ref<Transform> transform_;
  Vector3 from_{}, to_;
  float power_;
  int jumps_;
};

// Draws its random path once in Capture and then only walks it in Apply, so the same u gives the
// same offset and running u backwards retraces the shake.
class ShakeChannel final : public Channel {
 public:
  ShakeChannel(Transform& t, float duration, float strength, int vibrato, float randomness,
               bool snapping, bool fadeOut)
      : transform_(t), duration_(duration), strength_(strength), vibrato_(vibrato),
        randomness_(Clamp(randomness, 0.0f, 180.0f)), snapping_(snapping), fadeOut_(fadeOut) {}

  bool Capture(bool) override {
    Transform* t = transform_.get();
    if (!t) return false;
    from_ = t->localPosition();
    // A path of offsets: out from the start, roughly back and forth, and home again.
    int segments = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato_) * duration_)));
    // The loop below fills just the inner points; the first and last stay at zero offset, which is
    // what brings the shake back to its start.
    points_.assign(static_cast<std::size_t>(segments) + 1, Vector2{});
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 1; i < segments; ++i) {
      // Turns to roughly the opposite side: a randomness of 90 gives a turn of 90 to 270 degrees,
      // and 0 shakes along one line. The first direction is left fully random.
      if (i > 1) angle += 180.0f + Random::Range(-randomness_, randomness_);
      float reach = strength_;
      // With 5 segments the reach falls from 4/4 at point 1 to 1/4 at point 4.
      if (fadeOut_) reach *= static_cast<float>(segments - i) / static_cast<float>(segments - 1);
      points_[i] = Vector2{std::cos(angle * kDeg2Rad), std::sin(angle * kDeg2Rad)} * reach;
    }
    return true;
  }

  bool Apply(float u) override {
    Transform* t = transform_.get();
    if (!t) return false;
    // u picks an index into points_, so an overshooting ease would otherwise read outside the
    // array.
    u = Clamp01(u);
    int segments = static_cast<int>(points_.size()) - 1;
    float along = u * static_cast<float>(segments);
    // At u = 1 along equals segments, one past the last segment's index. Holding i at segments - 1
    // makes f exactly 1, so Mix returns the final point.
    int i = std::min(static_cast<int>(along), segments - 1);
    float f = along - static_cast<float>(i);
    // Built from the captured start each time, so offsets don't pile up. Anything else that moves
    // the local position meanwhile is overwritten.
    Vector3 p = from_;
    p.x += Mix(points_[i].x, points_[i + 1].x, f);
    p.y += Mix(points_[i].y, points_[i + 1].y, f);
    if (snapping_) {
      p.x = std::round(p.x);
      p.y = std::round(p.y);
    }
    t->SetLocalPosition(p);
    return true;
  }

 private:
  Ref<Transform> transform_;
  float duration_, strength_;
  int vibrato_;
  float randomness_;
  bool snapping_, fadeOut_;
  Vector3 from_{};
  std::vector<Vector2> points_;
};

template <class T>
class ValueChannel final : public Channel {
 public:
  ValueChannel(std::function<T()> getter, std::function<void(T)> setter, T to)
      : get_(std::move(getter)), set_(std::move(setter)), to_(to) {}
  bool Capture(bool relative) override {
    // The getter is read once, here; Apply only calls the setter, so outside changes to the value
    // during the tween are overwritten.
    from_ = get_();
    if (relative) to_ = Add(from_, to_);
    return true;
  }
  bool Apply(float u) override {
    set_(Mix(from_, to_, u));
    return true;
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T from_{}, to_;
};

class FadeChannel final : public Channel {
 public:
  FadeChannel(std::function<Color()> getter, std::function<void(Color)> setter, float to)
      : get_(std::move(getter)), set_(std::move(setter)), to_(to) {}
  bool Capture(bool relative) override {
    from_ = get_().a;
    // Only alpha is offset; the other channels never enter the channel's own state.
    if (relative) to_ += from_;
    return true;
  }
  bool Apply(float u) override {
    Color c = get_();
    c.a = Mix(from_, to_, u);
    set_(c);
    return true;
  }

 private:
  std::function<Color()> get_;
  std::function<void(Color)> set_;
  float from_ = 0, to_;
};

// Common end of the shorthands: wraps a channel in a tween state and hands it to the running
// engine's manager. A null target leaves the tween untied to any object's life.
Tween StartTween(std::unique_ptr<Channel> channel, float duration, const Object* target) {
  auto state = std::make_shared<TweenState>();
  state->channel = std::move(channel);
  // A negative duration counts as zero.
  state->duration = std::max(0.0f, duration);
  if (target) {
    state->target = target;
    state->watchesTarget = true;
    state->targetLife = target->LifeToken();
  }
  // The manager must take the state before this returns: the handle holds it weakly, so without
  // another owner it would die with the local pointer.
  TweenManager::For(Engine::Current()).Add(state);
  return Tween(state);
}

}  // namespace detail

// --- the shorthands ------------------------------------------------------------------------------

namespace {

using detail::StartTween;

// The transform is passed as the target too, so it can be found by Kill and its end is watched.
// mode matters only for LocalEuler.
Tween OnTransform(Transform& t, detail::TransformProperty property, int axis, Vector3 to, float duration,
                  RotateMode mode = RotateMode::FastBeyond360) {
  return StartTween(std::make_unique<detail::TransformChannel>(t, property, axis, to, mode), duration, &t);
}

// The zeros on the other axes are placeholders that Capture replaces with the start values.
Vector3 OnAxis(int axis, float value) {
  Vector3 v{};
  Axis(v, axis) = value;
  return v;
}

}  // namespace

using TP = detail::TransformProperty;

Tween Tweens::Move(Transform& t, Vector3 to, float d) { return OnTransform(t, TP::Position, -1, to, d); }
Tween Tweens::MoveX(Transform& t, float to, float d) { return OnTransform(t, TP::Position, 0, OnAxis(0, to), d); }
Tween Tweens::MoveY(Transform& t, float to, float d) { return OnTransform(t, TP::Position, 1, OnAxis(1, to), d); }
Tween Tweens::MoveZ(Transform& t, float to, float d) { return OnTransform(t, TP::Position, 2, OnAxis(2, to), d); }
Tween Tweens::LocalMove(Transform& t, Vector3 to, float d) { return OnTransform(t, TP::LocalPosition, -1, to, d); }
Tween Tweens::LocalMoveX(Transform& t, float to, float d) {
  return OnTransform(t, TP::LocalPosition, 0, OnAxis(0, to), d);
}
Tween Tweens::LocalMoveY(Transform& t, float to, float d) {
  return OnTransform(t, TP::LocalPosition, 1, OnAxis(1, to), d);
}
Tween Tweens::LocalMoveZ(Transform& t, float to, float d) {
  return OnTransform(t, TP::LocalPosition, 2, OnAxis(2, to), d);
}
Tween Tweens::Scale(Transform& t, Vector3 to, float d) { return OnTransform(t, TP::LocalScale, -1, to, d); }
Tween Tweens::Scale(Transform& t, float to, float d) { return OnTransform(t, TP::LocalScale, -1, {to, to, to}, d); }
Tween Tweens::ScaleX(Transform& t, float to, float d) { return OnTransform(t, TP::LocalScale, 0, OnAxis(0, to), d); }
Tween Tweens::ScaleY(Transform& t, float to, float d) { return OnTransform(t, TP::LocalScale, 1, OnAxis(1, to), d); }
Tween Tweens::LocalRotate(Transform& t, Vector3 to, float d, RotateMode mode) {
  return OnTransform(t, TP::LocalEuler, -1, to, d, mode);
}

Tween Tweens::LocalJump(Transform& t, Vector3 to, float power, int jumps, float d) {
  return StartTween(std::make_unique<detail::JumpChannel>(t, to, power, jumps), d, &t);
}

// The duration goes to two places: the channel needs it to count its segments, StartTween to run
// the clock.
Tween Tweens::ShakePosition(Transform& t, float d, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
  return StartTween(std::make_unique<detail::ShakeChannel>(t, std::max(0.0f, d), strength, vibrato, randomness,
                                                      snapping, fadeOut),
               d, &t);
}

// No target is set, so whatever the two functions capture must outlive the tween, unless the
// caller ties it to an Object with SetTarget.
Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float to, float d) {
  return StartTween(std::make_unique<detail::ValueChannel<float>>(std::move(get), std::move(set), to), d, nullptr);
}
Tween Tweens::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float d) {
  return StartTween(std::make_unique<detail::ValueChannel<Vector3>>(std::move(get), std::move(set), to), d, nullptr);
}
Tween Tweens::TweenColor(std::function<Color()> get, std::function<void(Color)> set, Color to, float d) {
  return StartTween(std::make_unique<detail::ValueChannel<Color>>(std::move(get), std::move(set), to), d, nullptr);
}
Tween Tweens::TweenFade(std::function<Color()> get, std::function<void(Color)> set, float toAlpha, float d) {
  return StartTween(std::make_unique<detail::FadeChannel>(std::move(get), std::move(set), toAlpha), d, nullptr);
}

}  // namespace murkwell
