#include "platform/Tween.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Transform.h"

namespace murkwell {
namespace {

// Float frame times summed over many frames fall a hair short of round numbers; this much short of
// a loop's end still ends it.
constexpr double kTimeEpsilon = 1e-5;

// Lerps that land exactly on the ends, so a finished tween reads its end value bit for bit.
float Mix(float a, float b, float u) {
  if (u == 1.0f) return b;
  if (u == 0.0f) return a;
  return a + (b - a) * u;
}
Vector3 Mix(Vector3 a, Vector3 b, float u) { return {Mix(a.x, b.x, u), Mix(a.y, b.y, u), Mix(a.z, b.z, u)}; }
Color Mix(Color a, Color b, float u) { return {Mix(a.r, b.r, u), Mix(a.g, b.g, u), Mix(a.b, b.b, u), Mix(a.a, b.a, u)}; }

float Add(float a, float b) { return a + b; }
Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

float& Axis(Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

template <class F> void Call(const std::function<F>& action) {
  if (!action) return;
  auto copy = action;  // the callback may replace itself through its own handle
  copy();
}

}  // namespace

namespace detail {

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

enum class TransformProperty { Position, LocalPosition, LocalScale, LocalEuler };

class TransformChannel final : public Channel {
 public:
  TransformChannel(Transform& t, TransformProperty property, int axis, Vector3 to,
                   RotateMode mode = RotateMode::FastBeyond360)
      : transform_(t), property_(property), axis_(axis), to_(to), mode_(mode) {}

  bool Capture(bool relative) override {
    Transform* t = transform_.get();
    if (!t) return false;
    from_ = Read(*t);
    if (axis_ >= 0) {
      float end = Axis(to_, axis_) + (relative ? Axis(from_, axis_) : 0.0f);
      to_ = from_;
      Axis(to_, axis_) = end;
    } else if (relative) {
      to_ = from_ + to_;
    }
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
  Vector3 from_{}, to_;
  RotateMode mode_;
};

class JumpChannel final : public Channel {
 public:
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
    if (u > 0.0f && u < 1.0f && jumps_ > 0) {
      // Each hop is a parabola over its share of the way, `power` high at its middle.
      float hops = u * static_cast<float>(jumps_);
      float phase = hops - std::floor(hops);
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
    points_.assign(static_cast<std::size_t>(segments) + 1, Vector2{});
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 1; i < segments; ++i) {
      if (i > 1) angle += 180.0f + Random::Range(-randomness_, randomness_);
      float reach = strength_;
      if (fadeOut_) reach *= static_cast<float>(segments - i) / static_cast<float>(segments - 1);
      points_[i] = Vector2{std::cos(angle * kDeg2Rad), std::sin(angle * kDeg2Rad)} * reach;
    }
    return true;
  }

  bool Apply(float u) override {
    Transform* t = transform_.get();
    if (!t) return false;
    u = Clamp01(u);
    int segments = static_cast<int>(points_.size()) - 1;
    float along = u * static_cast<float>(segments);
    int i = std::min(static_cast<int>(along), segments - 1);
    float f = along - static_cast<float>(i);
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

// --- sequences ---------------------------------------------------------------------------------

class SequenceState final : public Playable {
 public:
  struct Item {
    double start = 0, end = 0;
    std::shared_ptr<Playable> playable;
    bool gone = false;  // what it moves was destroyed
  };
  std::vector<Item> items;  // by start time; equal starts keep the order they were added in
  double lastStart = 0;     // where the item added last begins (Join puts the next one there)

  ~SequenceState() override {
    for (auto& item : items) {
      item.playable->parent = nullptr;
      item.playable->killed = true;
    }
  }

  void Place(std::shared_ptr<Playable> p, double at) {
    p->parent = this;
    if (p->Endless()) p->loops = 1;
    double start = at + std::max(0.0f, p->delay);
    double length = p->FullDuration();
    Item item{start, start + length, std::move(p)};
    auto pos = std::upper_bound(items.begin(), items.end(), start,
                                [](double s, const Item& i) { return s < i.start; });
    items.insert(pos, std::move(item));
    lastStart = at;
    duration = std::max(duration, static_cast<float>(start + length));
  }

 protected:
  bool Begin() override { return true; }

  bool Render(int loop, double local, bool fire) override {
    bool backwards = Backwards(loop);
    double pos = backwards ? duration - local : local;
    if (loop != currentLoop_) {
      // Each forward pass after the first starts from the beginning: the items are undone last
      // to first (a restart jumps back; a yoyo is back already) and will call back again.
      if (currentLoop_ >= 0 && !backwards)
        for (auto it = items.rbegin(); it != items.rend(); ++it) it->playable->Rewind();
      currentLoop_ = loop;
    }
    if (!backwards) {
      for (auto& item : items) {
        if (item.start > pos + kTimeEpsilon) break;
        Playable& p = *item.playable;
        // A finished item is left alone, so it doesn't fight later changes to what it moved.
        if (item.gone || (p.complete && pos >= item.end)) continue;
        if (p.TargetGone() || !p.Goto(pos - item.start, fire)) item.gone = true;
        if (!Alive()) break;  // a callback stopped the sequence
      }
    } else {
      // Played backwards (yoyo), silently.
      for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Playable& p = *it->playable;
        if (!p.started || it->gone) continue;
        if (p.TargetGone() || !p.Goto(std::max(0.0, pos - it->start), false)) it->gone = true;
      }
    }
    return true;
  }

  void RewindValues() override {
    for (auto it = items.rbegin(); it != items.rend(); ++it) it->playable->Rewind();
    currentLoop_ = -1;
  }

 private:
  int currentLoop_ = -1;
};

// A call on a sequence's timeline: an item that takes no time and finishes at once.
class CallbackState final : public Playable {
 protected:
  bool Begin() override { return true; }
  bool Render(int, double, bool) override { return true; }
  void RewindValues() override {}
};

bool Playable::Alive() const {
  for (const Playable* p = this; p; p = p->parent)
    if (p->killed) return false;
  return true;
}

}  // namespace detail

using detail::Playable;

// --- handles ---------------------------------------------------------------------------------

template <class Self>
TweenHandle<Self>::TweenHandle(std::shared_ptr<Playable> state) : state_(state) {}

template <class Self> bool TweenHandle<Self>::IsActive() const {
  auto p = Lock();
  return p && p->Alive() && !p->TargetGone();
}
template <class Self> bool TweenHandle<Self>::IsPlaying() const {
  auto p = Lock();
  return IsActive() && !p->paused;
}
template <class Self> float TweenHandle<Self>::Elapsed() const {
  auto p = Lock();
  return p ? static_cast<float>(p->elapsed) : 0.0f;
}
template <class Self> float TweenHandle<Self>::Duration() const {
  auto p = Lock();
  return p ? p->duration : 0.0f;
}
template <class Self> int TweenHandle<Self>::CompletedLoops() const {
  auto p = Lock();
  return p ? p->loopsDone : 0;
}

template <class Self> Self TweenHandle<Self>::SetLoops(int loops, LoopType type) {
  if (auto p = Lock()) {
    if (p->parent) {
      Log::Warning("Tween: loops must be set before the tween goes into a sequence; ignored");
    } else {
      p->loops = loops;
      p->loopType = type;
    }
  }
  return self();
}
template <class Self> Self TweenHandle<Self>::SetDelay(float seconds) {
  if (auto p = Lock()) {
    if (p->parent)
      Log::Warning("Tween: a delay must be set before the tween goes into a sequence; ignored");
    else
      p->delay = std::max(0.0f, seconds);
  }
  return self();
}
template <class Self> Self TweenHandle<Self>::SetTarget(const void* target) {
  if (auto p = Lock()) {
    p->target = target;
    p->watchesTarget = false;
    p->targetLife.reset();
  }
  return self();
}
template <class Self> Self TweenHandle<Self>::SetTarget(const Object* target) {
  if (auto p = Lock()) {
    p->target = target;
    p->watchesTarget = target != nullptr;
    p->targetLife = target ? target->LifeToken() : std::weak_ptr<Object*>();
  }
  return self();
}
template <class Self> Self TweenHandle<Self>::SetIgnoreTimeScale(bool ignore) {
  if (auto p = Lock()) p->ignoreTimeScale = ignore;
  return self();
}
template <class Self> Self TweenHandle<Self>::OnComplete(std::function<void()> action) {
  if (auto p = Lock()) p->onComplete = std::move(action);
  return self();
}
template <class Self> Self TweenHandle<Self>::OnStepComplete(std::function<void()> action) {
  if (auto p = Lock()) p->onStepComplete = std::move(action);
  return self();
}
template <class Self> Self TweenHandle<Self>::OnUpdate(std::function<void()> action) {
  if (auto p = Lock()) p->onUpdate = std::move(action);
  return self();
}

namespace {
// Kill, pause and play act on the top level only; the sequence owns what is inside it.
std::shared_ptr<Playable> TopLevel(const std::shared_ptr<Playable>& p, const char* what) {
  if (!p || !p->Alive()) return nullptr;
  if (p->parent) {
    Log::Warning(std::string("Tween: ") + what + " on a tween inside a sequence does nothing; use the sequence");
    return nullptr;
  }
  return p;
}
}  // namespace

template <class Self> void TweenHandle<Self>::Kill(bool complete) {
  if (auto p = TopLevel(Lock(), "Kill")) {
    if (complete) p->Finish();
    p->killed = true;
  }
}
template <class Self> void TweenHandle<Self>::Pause() {
  if (auto p = TopLevel(Lock(), "Pause")) p->paused = true;
}
template <class Self> void TweenHandle<Self>::Play() {
  if (auto p = TopLevel(Lock(), "Play")) p->paused = false;
}
template <class Self> void TweenHandle<Self>::Complete() {
  if (auto p = TopLevel(Lock(), "Complete")) {
    p->Finish();
    p->killed = true;
  }
}

template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

Tween Tween::SetEase(Ease ease) {
  if (auto p = std::static_pointer_cast<detail::TweenState>(Lock())) p->ease = ease;
  return *this;
}
Tween Tween::SetRelative(bool relative) {
  if (auto p = std::static_pointer_cast<detail::TweenState>(Lock())) p->relative = relative;
  return *this;
}

// --- building sequences --------------------------------------------------------------------------

Sequence Sequence::Add(std::shared_ptr<Playable> item, Place place, float at) {
  auto self = std::static_pointer_cast<detail::SequenceState>(Lock());
  if (!self || !self->Alive()) return *this;
  if (self->started || self->parent) {
    Log::Warning("Sequence: can't add to a sequence that has started or sits inside another one");
    return *this;
  }
  if (!item || !item->Alive()) {
    Log::Warning("Sequence: the item to add has already finished or been killed");
    return *this;
  }
  if (item->started || item->parent) {
    Log::Warning("Sequence: the item to add has already started or is in a sequence");
    return *this;
  }
  for (const Playable* p = self.get(); p; p = p->parent)
    if (p == item.get()) {
      Log::Warning("Sequence: a sequence can't contain itself");
      return *this;
    }
  if (item->Endless()) Log::Warning("Sequence: an endless tween inside a sequence plays once");
  double start = place == Place::End ? self->duration : place == Place::WithLast ? self->lastStart : std::max(0.0f, at);
  self->Place(std::move(item), start);
  return *this;
}

Sequence Sequence::Append(const Tween& tween) { return Add(tween.Lock(), Place::End, 0); }
Sequence Sequence::Append(const Sequence& sequence) { return Add(sequence.Lock(), Place::End, 0); }
Sequence Sequence::Join(const Tween& tween) { return Add(tween.Lock(), Place::WithLast, 0); }
Sequence Sequence::Join(const Sequence& sequence) { return Add(sequence.Lock(), Place::WithLast, 0); }
Sequence Sequence::Insert(float at, const Tween& tween) { return Add(tween.Lock(), Place::At, at); }
Sequence Sequence::Insert(float at, const Sequence& sequence) { return Add(sequence.Lock(), Place::At, at); }

Sequence Sequence::AppendInterval(float seconds) {
  auto self = std::static_pointer_cast<detail::SequenceState>(Lock());
  if (!self || !self->Alive()) return *this;
  if (self->started || self->parent) {
    Log::Warning("Sequence: can't add to a sequence that has started or sits inside another one");
    return *this;
  }
  self->duration += std::max(0.0f, seconds);
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> action) {
  auto self = Lock();
  return InsertCallback(self ? self->duration : 0.0f, std::move(action));
}

Sequence Sequence::InsertCallback(float at, std::function<void()> action) {
  auto call = std::make_shared<detail::CallbackState>();
  call->onComplete = std::move(action);
  // Placing a call doesn't move where Join puts the next item.
  auto self = std::static_pointer_cast<detail::SequenceState>(Lock());
  double keep = self ? self->lastStart : 0;
  Sequence result = Add(call, Place::At, at);
  if (self) self->lastStart = keep;
  return result;
}

// --- the manager ----------------------------------------------------------------------------------

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::For(Engine& engine) {
  if (auto* found = Find(engine)) return *found;
  return static_cast<TweenManager&>(engine.AdoptModule(std::make_unique<TweenManager>(), kModuleOrder));
}

TweenManager* TweenManager::Find(const Engine& engine) { return engine.FindModule<TweenManager>(); }

void TweenManager::Add(std::shared_ptr<Playable> playable) {
  (animating_ ? added_ : active_).push_back(std::move(playable));
}

void TweenManager::Animate(float scaledDelta, float realDelta) {
  DropFinished();
  animating_ = true;
  // Indexing, not iterators: callbacks may add tweens (they wait in added_ for the next frame).
  for (std::size_t i = 0; i < active_.size(); ++i) {
    Playable& p = *active_[i];
    if (!p.killed && !p.parent) Advance(p, scaledDelta, realDelta);
  }
  animating_ = false;
  DropFinished();
}

void TweenManager::Advance(Playable& p, float scaledDelta, float realDelta) {
  if (p.paused) return;
  if (p.TargetGone()) {
    p.killed = true;
    return;
  }
  double dt = p.ignoreTimeScale ? realDelta : scaledDelta;
  if (dt <= 0) return;
  if (p.delayElapsed < p.delay) {
    p.delayElapsed += dt;
    if (p.delayElapsed + kTimeEpsilon < p.delay) return;
    dt = std::max(0.0, p.delayElapsed - p.delay);
    p.delayElapsed = p.delay;
  }
  p.elapsed += dt;
  if (!p.Goto(p.elapsed, true) || p.complete) p.killed = true;
}

void TweenManager::DropFinished() {
  std::erase_if(active_, [](const auto& p) { return p->killed || p->parent; });
  for (auto& p : added_)
    if (!p->killed && !p->parent) active_.push_back(std::move(p));
  added_.clear();
}

void TweenManager::Shutdown() {
  // The scene graph goes next; nothing is called back on the way out.
  active_.clear();
  added_.clear();
}

template <class F> int TweenManager::ForTarget(const void* target, F&& action) {
  if (!target) return 0;
  int n = 0;
  // By index, holding each one while it acts: a completion callback may make or kill tweens.
  auto visit = [&](std::vector<std::shared_ptr<Playable>>& list) {
    std::size_t count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
      if (list[i]->target != target || list[i]->killed || list[i]->parent) continue;
      std::shared_ptr<Playable> p = list[i];
      action(*p);
      ++n;
    }
  };
  visit(active_);
  visit(added_);
  return n;
}

int TweenManager::Kill(const void* target, bool complete) {
  return ForTarget(target, [complete](Playable& p) {
    if (complete) p.Finish();
    p.killed = true;
  });
}
int TweenManager::Pause(const void* target) {
  return ForTarget(target, [](Playable& p) { p.paused = true; });
}
int TweenManager::Play(const void* target) {
  return ForTarget(target, [](Playable& p) { p.paused = false; });
}

void TweenManager::KillAll(bool complete) {
  auto all = active_;
  all.insert(all.end(), added_.begin(), added_.end());
  for (auto& p : all) {
    if (p->killed || p->parent) continue;
    if (complete) p->Finish();
    p->killed = true;
  }
}

bool TweenManager::IsTweening(const void* target) const {
  auto match = [target](const auto& p) { return target && p->target == target && !p->killed && !p->parent; };
  return std::any_of(active_.begin(), active_.end(), match) || std::any_of(added_.begin(), added_.end(), match);
}

int TweenManager::ActiveCount() const {
  auto live = [](const auto& p) { return !p->killed && !p->parent; };
  return static_cast<int>(std::count_if(active_.begin(), active_.end(), live) +
                          std::count_if(added_.begin(), added_.end(), live));
}

// --- making tweens ----------------------------------------------------------------------------------

namespace {

TweenManager& Manager() { return TweenManager::For(Engine::Current()); }

Tween Start(std::unique_ptr<detail::Channel> channel, float duration, const Object* target) {
  auto state = std::make_shared<detail::TweenState>();
  state->channel = std::move(channel);
  state->duration = std::max(0.0f, duration);
  if (target) {
    state->target = target;
    state->watchesTarget = true;
    state->targetLife = target->LifeToken();
  }
  Manager().Add(state);
  return Tween(state);
}

Tween OnTransform(Transform& t, detail::TransformProperty property, int axis, Vector3 to, float duration,
                  RotateMode mode = RotateMode::FastBeyond360) {
  return Start(std::make_unique<detail::TransformChannel>(t, property, axis, to, mode), duration, &t);
}

Vector3 OnAxis(int axis, float value) {
  Vector3 v{};
  Axis(v, axis) = value;
  return v;
}

const void* Key(const Object* o) { return static_cast<const void*>(o); }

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
  return Start(std::make_unique<detail::JumpChannel>(t, to, power, jumps), d, &t);
}

Tween Tweens::ShakePosition(Transform& t, float d, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
  return Start(std::make_unique<detail::ShakeChannel>(t, std::max(0.0f, d), strength, vibrato, randomness,
                                                      snapping, fadeOut),
               d, &t);
}

Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float to, float d) {
  return Start(std::make_unique<detail::ValueChannel<float>>(std::move(get), std::move(set), to), d, nullptr);
}
Tween Tweens::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float d) {
  return Start(std::make_unique<detail::ValueChannel<Vector3>>(std::move(get), std::move(set), to), d, nullptr);
}
Tween Tweens::TweenColor(std::function<Color()> get, std::function<void(Color)> set, Color to, float d) {
  return Start(std::make_unique<detail::ValueChannel<Color>>(std::move(get), std::move(set), to), d, nullptr);
}
Tween Tweens::TweenFade(std::function<Color()> get, std::function<void(Color)> set, float toAlpha, float d) {
  return Start(std::make_unique<detail::FadeChannel>(std::move(get), std::move(set), toAlpha), d, nullptr);
}

Sequence Tweens::CreateSequence() {
  auto state = std::make_shared<detail::SequenceState>();
  Manager().Add(state);
  return Sequence(state);
}

namespace {
TweenManager* Existing() { return Engine::HasCurrent() ? TweenManager::Find(Engine::Current()) : nullptr; }
}  // namespace

int Tweens::Kill(const void* target, bool complete) {
  auto* m = Existing();
  return m ? m->Kill(target, complete) : 0;
}
int Tweens::Kill(const Object* target, bool complete) { return Kill(Key(target), complete); }
int Tweens::Pause(const void* target) {
  auto* m = Existing();
  return m ? m->Pause(target) : 0;
}
int Tweens::Pause(const Object* target) { return Pause(Key(target)); }
int Tweens::Play(const void* target) {
  auto* m = Existing();
  return m ? m->Play(target) : 0;
}
int Tweens::Play(const Object* target) { return Play(Key(target)); }
bool Tweens::IsTweening(const void* target) {
  auto* m = Existing();
  return m && m->IsTweening(target);
}
bool Tweens::IsTweening(const Object* target) { return IsTweening(Key(target)); }
void Tweens::KillAll(bool complete) {
  if (auto* m = Existing()) m->KillAll(complete);
}
int Tweens::ActiveCount() {
  auto* m = Existing();
  return m ? m->ActiveCount() : 0;
}

}  // namespace murkwell
