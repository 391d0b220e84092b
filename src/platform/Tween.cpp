/*
 * Runs tweens and sequences. Each frame the manager advances its top-level playables through Goto,
 * and a sequence, itself a playable, passes its position on to the items on its timeline. Putting
 * an item into a sequence sets its parent, and from then on the manager leaves it to that
 * sequence. Handles reach the state through Lock and do nothing when it is gone. Ending a tween
 * only sets its killed flag; the lists are cleaned before and after the frame's loop. Loops and
 * delays must be set before an item joins a sequence, and a sequence must be filled before it
 * starts.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <string>

#include "platform/Log.h"
#include "platform/TweenInternals.h"

namespace murkwell {

using detail::kTimeEpsilon;

namespace detail {

// --- sequences ---------------------------------------------------------------------------------

class SequenceState final : public Playable {
 public:
  // Times are seconds from the sequence's own beginning. The start already includes the item's
  // delay.
  struct Item {
    double start = 0, end = 0;
    std::shared_ptr<Playable> playable;
    bool gone = false;  // what it moves was destroyed
  };
  std::vector<Item> items;  // by start time; equal starts keep the order they were added in
  double lastStart = 0;     // where the item added last begins (Join puts the next one there)

  // An item can outlive the sequence if something else still holds it. Its raw parent pointer
  // would then dangle, so it is cleared, and the killed flag keeps the orphan from counting as
  // alive.
  ~SequenceState() override {
    for (auto& item : items) {
      item.playable->parent = nullptr;
      item.playable->killed = true;
    }
  }

  // Folds the item's delay into its start, since Render drives items by Goto and not through
  // Advance, where delays are counted. Placed at 1 with a delay of 0.5 and a full duration of 2,
  // an item runs from 1.5 to 3.5, and the sequence's duration grows to at least 3.5.
  void Place(std::shared_ptr<Playable> p, double at) {
    p->parent = this;
    // This must come before FullDuration is read, because the timeline needs a finite length.
    if (p->Endless()) p->loops = 1;
    double start = at + std::max(0.0f, p->delay);
    double length = p->FullDuration();
    Item item{start, start + length, std::move(p)};
    auto pos = std::upper_bound(items.begin(), items.end(), start,
                                [](double s, const Item& i) { return s < i.start; });
    items.insert(pos, std::move(item));
    // The delay is left out here, so a joined item lines up with the placement time and adds only
    // its own delay.
    lastStart = at;
    duration = std::max(duration, static_cast<float>(start + length));
  }

 protected:
  bool Begin() override { return true; }

  // Brings the items to one point of the timeline. A backward pass counts down from the end: with
  // duration 3 and local 1, the position is 2. The result is true even when an item's target is
  // gone, so the other items carry on.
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
        // The items are sorted by start, so the first one not yet due ends the walk. The tolerance
        // lets an item begin on time when rounding leaves the position a hair short.
        if (item.start > pos + kTimeEpsilon) break;
        Playable& p = *item.playable;
        // A finished item is left alone, so it doesn't fight later changes to what it moved.
        if (item.gone || (p.complete && pos >= item.end)) continue;
        // Items get time relative to their own start: at position 2.5, one that starts at 2 is
        // sent to 0.5.
        if (p.TargetGone() || !p.Goto(pos - item.start, fire)) item.gone = true;
        if (!Alive()) break;  // a callback stopped the sequence
      }
    } else {
      // Played backwards (yoyo), silently.
      for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Playable& p = *it->playable;
        // An item that hasn't started has changed nothing, so there is nothing to take back.
        if (!p.started || it->gone) continue;
        // The clamp returns an item to its beginning once the position has passed below its start:
        // position 1 with start 2 gives 0, not -1.
        if (p.TargetGone() || !p.Goto(std::max(0.0, pos - it->start), false)) it->gone = true;
      }
    }
    return true;
  }

  // Undoing last to first matters when two items move the same thing: the earlier item's starting
  // value is then the one that remains. Loop -1 makes the next Render a first pass, which skips
  // the rewind.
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

// Walks up through the enclosing sequences, so an item inside a killed sequence is dead even
// though its own flag may be unset.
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
  // An empty handle makes IsActive false, which keeps p from being dereferenced.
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
    // Place has already worked out the item's end from its loops, so a later change would no
    // longer fit the timeline.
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
    // Inside a sequence the delay is already part of the item's start.
    if (p->parent)
      Log::Warning("Tween: a delay must be set before the tween goes into a sequence; ignored");
    else
      p->delay = std::max(0.0f, seconds);
  }
  return self();
}
// A plain address can't tell when its object is destroyed, so watching is switched off and the
// address serves as a key for finding the tween.
template <class Self> Self TweenHandle<Self>::SetTarget(const void* target) {
  if (auto p = Lock()) {
    p->target = target;
    p->watchesTarget = false;
    p->targetLife.reset();
  }
  return self();
}
// Besides the key, this keeps a weak life token, through which the object's end can be noticed. A
// null target turns the watching off and leaves the tween out of reach of calls by target.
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
// Holds one action; setting another replaces it, as with the two setters below.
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
  // Finished or killed tweens are passed over silently; only an item of a living sequence gets the
  // warning.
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
    // Finish must run while the tween still counts as alive: with killed set first, a sequence
    // rendering its items would stop after the first. The shared pointer p keeps the state in
    // existence through any callback.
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

// The member templates are defined in this source file, so the two handle types are instantiated
// here for the rest of the program to link against.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

Tween Tween::SetEase(Ease ease) {
  // The cast is unchecked and relies on a Tween holding a TweenState; an empty handle stays null
  // and is skipped.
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
  // Once nested, a sequence's length is already built into the outer timeline, so it can't grow
  // any more.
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
  // A sequence inside itself would own itself through its shared pointer and make the parent walk
  // in Alive endless.
  for (const Playable* p = self.get(); p; p = p->parent)
    if (p == item.get()) {
      Log::Warning("Sequence: a sequence can't contain itself");
      return *this;
    }
  if (item->Endless()) Log::Warning("Sequence: an endless tween inside a sequence plays once");
  // With a duration of 3 and the last item placed at 1, End gives 3 and WithLast gives 1. A
  // negative explicit time becomes 0.
  double start = place == Place::End ? self->duration : place == Place::WithLast ? self->lastStart : std::max(0.0f, at);
  // The manager may still list the item. With its parent set, Animate skips it and DropFinished
  // lets go of it, leaving the sequence as its owner.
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
  // Only the end moves: after a 2-second item and an interval of 1, the next Append begins at 3,
  // while Join still lines up with the last item.
  self->duration += std::max(0.0f, seconds);
  return *this;
}

// The current end is taken as a fixed time, so items appended later begin at or after the call and
// don't move it.
Sequence Sequence::AppendCallback(std::function<void()> action) {
  auto self = Lock();
  return InsertCallback(self ? self->duration : 0.0f, std::move(action));
}

Sequence Sequence::InsertCallback(float at, std::function<void()> action) {
  // The call goes straight into the sequence without being listed by the manager; if Add refuses
  // it, it is freed on return.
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

// Creates the manager on first use and hands its ownership to the engine; later calls find the
// same one.
TweenManager& TweenManager::For(Engine& engine) {
  if (auto* found = Find(engine)) return *found;
  return static_cast<TweenManager&>(engine.AdoptModule(std::make_unique<TweenManager>(), kModuleOrder));
}

TweenManager* TweenManager::Find(const Engine& engine) { return engine.FindModule<TweenManager>(); }

void TweenManager::Add(std::shared_ptr<Playable> playable) {
  (animating_ ? added_ : active_).push_back(std::move(playable));
}

void TweenManager::Animate(float scaledDelta, float realDelta) {
  // Between frames, tweens may have been killed or put into a sequence; they go before the loop
  // starts.
  DropFinished();
  animating_ = true;
  // Indexing, not iterators: callbacks may add tweens (they wait in added_ for the next frame).
  for (std::size_t i = 0; i < active_.size(); ++i) {
    Playable& p = *active_[i];
    // A callback may have killed or nested a later entry during this loop. It stays in the list
    // until the loop ends, because erasing it would shift the indices.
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
  // A time scale of 0 therefore freezes the delay as well as the tween, unless the tween runs on
  // real time.
  if (dt <= 0) return;
  if (p.delayElapsed < p.delay) {
    p.delayElapsed += dt;
    if (p.delayElapsed + kTimeEpsilon < p.delay) return;
    // Time beyond the delay goes to the tween: with a delay of 0.5, 0.4 already waited and a step
    // of 0.2, it moves 0.1 at once. The maximum covers a delay let through slightly early by the
    // tolerance.
    dt = std::max(0.0, p.delayElapsed - p.delay);
    p.delayElapsed = p.delay;
  }
  p.elapsed += dt;
  if (!p.Goto(p.elapsed, true) || p.complete) p.killed = true;
}

void TweenManager::DropFinished() {
  // Tweens taken over by a sequence leave here too; dropping this pointer doesn't free them, as
  // the sequence holds its own.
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
    // The count is fixed first, so tweens that an action appends to this list aren't visited; the
    // size is checked again in case the list shrank.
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
  // Working on a copy of both lists lets completion callbacks add tweens without disturbing the
  // walk. Tweens made that way are not in the copy and survive.
  auto all = active_;
  all.insert(all.end(), added_.begin(), added_.end());
  for (auto& p : all) {
    if (p->killed || p->parent) continue;
    if (complete) p->Finish();
    p->killed = true;
  }
}

// Paused and delayed tweens count too. A null target matches nothing, so tweens without a target
// aren't reported.
bool TweenManager::IsTweening(const void* target) const {
  auto match = [target](const auto& p) { return target && p->target == target && !p->killed && !p->parent; };
  return std::any_of(active_.begin(), active_.end(), match) || std::any_of(added_.begin(), added_.end(), match);
}

// A sequence counts as one, whatever it contains.
int TweenManager::ActiveCount() const {
  auto live = [](const auto& p) { return !p->killed && !p->parent; };
  return static_cast<int>(std::count_if(active_.begin(), active_.end(), live) +
                          std::count_if(added_.begin(), added_.end(), live));
}

// --- making sequences, and tweens by target --------------------------------------------------------

namespace {

// Converting to a plain address selects the const void* overloads, where passing the Object
// pointer on would make each wrapper call itself. The address is the same one that SetTarget
// stores for an Object.
const void* Key(const Object* o) { return static_cast<const void*>(o); }

}  // namespace

// The manager's list holds the new sequence, so it runs even if the caller drops the handle. A
// current engine is needed.
Sequence Tweens::CreateSequence() {
  auto state = std::make_shared<detail::SequenceState>();
  TweenManager::For(Engine::Current()).Add(state);
  return Sequence(state);
}

namespace {
// Asking or killing by target creates no manager: without an engine or a manager, the callers
// answer 0 or false, or do nothing.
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
