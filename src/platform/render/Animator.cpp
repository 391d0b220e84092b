/*
 * Plays named sprite animations and hands the current frame to the object's SpriteRenderer.
 * Controllers are read together from animations.json on first use, cached under a mutex and shared
 * as const. Tick makes sure a controller is loaded, then either enters the entry state or lets
 * Advance move the time, follow "next" links and call Show, which picks the frame. The current
 * state is kept by name and looked up through a small cache, so each change of state_ is followed
 * by StateChanged().
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Registry.h"
#include "platform/render/SpriteRenderer.h"

namespace murkwell {
namespace {

using nlohmann::json;

// Float time reaching a state's end a hair early still counts as the end.
constexpr double kTimeSlack = 1e-6;
// A chain of zero-length states handing over to each other stops after this many.
constexpr int kMaxHandOvers = 16;

auto& Animators() { return detail::RegistryOf<Animator>(); }

struct Index {
  std::mutex mutex;
  bool read = false;
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> looks;
  // Names already reported as missing, so that each is logged once until ClearCache.
  std::set<std::string, std::less<>> warned;
};
Index& TheIndex() {
  static Index index;
  return index;
}

// Call with index.mutex held. The read flag is set first, so a missing or broken file is reported
// once and not opened again until ClearCache.
void ReadIndex(Index& index) {
  index.read = true;
  std::filesystem::path file = SpriteAtlas::CurrentFolder() / "animations.json";
  std::ifstream in(file);
  if (!in) {
    Log::Error("Animations " + file.string() + ": cannot be opened");
    return;
  }
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::exception& e) {
    Log::Error("Animations " + file.string() + ": not valid JSON (" + e.what() + ")");
    return;
  }
  if (!doc.is_object()) {
    Log::Error("Animations " + file.string() + ": expected an object of looks");
    return;
  }
  for (auto& [look, states] : doc.items()) {
    auto controller = std::make_shared<AnimatorController>(look);
    try {
      if (!states.is_object()) throw std::runtime_error("expected an object of states");
      for (auto& [name, st] : states.items()) {
        if (!st.is_object() || !st.contains("frames") || !st["frames"].is_array())
          throw std::runtime_error(name + ": expected \"frames\": [sprite names]");
        std::vector<std::string> frames;
        for (auto& f : st["frames"]) {
          if (!f.is_string()) throw std::runtime_error(name + "/frames: expected sprite names");
          frames.push_back(f.get<std::string>());
        }
        float fps = st.value("fps", 12.0f);
        if (!(fps > 0)) throw std::runtime_error(name + "/fps: should be above 0");
        // value() throws when a key has the wrong type; the catch below then drops the whole look,
        // including states already added.
        controller->AddState(name, std::move(frames), fps, st.value("loop", true), st.value("next", std::string()));
      }
    } catch (const std::exception& e) {
      Log::Error("Animations " + file.string() + ": " + look + "/" + e.what());
      continue;  // the other looks still load
    }
    index.looks[look] = std::move(controller);
  }
}

}  // namespace

MURKWELL_REGISTER_COMPONENT(Animator);

// --- controllers ------------------------------------------------------------------------------------

const AnimationState* AnimatorController::Find(std::string_view state) const {
  for (const auto& s : states_)
    if (s.name == state) return &s;
  return nullptr;
}

// Resolves the frame names to sprites right away. A state with an existing name replaces the old
// one in its place.
AnimationState& AnimatorController::AddState(std::string name, std::vector<std::string> frames, float fps, bool loop,
                                             std::string next) {
  AnimationState st;
  st.name = std::move(name);
  st.frameNames = std::move(frames);
  for (const auto& f : st.frameNames) st.frames.push_back(SpriteAtlas::Find(f));
  st.fps = fps;
  st.loop = loop;
  st.next = std::move(next);
  static std::atomic<std::uint64_t> revisions{0};
  // The number comes from one process-wide counter, so two controllers that had states added never
  // share one. That lets LookUpCurrent notice a changed controller, and also a new one created at
  // a freed one's address.
  revision_ = ++revisions;
  for (auto& existing : states_)
    if (existing.name == st.name) return existing = std::move(st);
  states_.push_back(std::move(st));
  return states_.back();
}

// Picks the looping state whose name sorts first, so "idle" beats "walk" whatever the order they
// were added in. Without a looping state it is the first added, and nullptr when there are none.
const AnimationState* AnimatorController::DefaultState() const {
  const AnimationState* best = nullptr;
  for (const auto& s : states_)
    if (s.loop && (!best || s.name < best->name)) best = &s;
  if (best) return best;
  return states_.empty() ? nullptr : &states_.front();
}

// The lock is held while the file is read, so threads asking at the same time wait for one read.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view look) {
  Index& index = TheIndex();
  std::lock_guard lock(index.mutex);
  if (!index.read) ReadIndex(index);
  if (auto it = index.looks.find(look); it != index.looks.end()) return it->second;
  if (index.warned.insert(std::string(look)).second)
    Log::Warning("Animator controller '" + std::string(look) + "' is not in " +
                 (SpriteAtlas::CurrentFolder() / "animations.json").string());
  return nullptr;
}

// Animators that hold a controller keep it alive and go on using it; the next Load reads the file
// again from the folder current at that time.
void AnimatorController::ClearCache() {
  Index& index = TheIndex();
  std::lock_guard lock(index.mutex);
  index.read = false;
  index.looks.clear();
  index.warned.clear();
}

// --- the animator -------------------------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  StateChanged();
  controllerName = controller_ ? controller_->name() : std::string();
  triedName_.clear();
  if (!Current()) {
    state_.clear();
    StateChanged();
  }
  if (isActiveAndEnabled()) EnterEntryState();
}

const AnimatorController* Animator::controller() const { return controller_.get(); }

const AnimationState* Animator::LookUpCurrent() const {
  const AnimatorController* c = controller_.get();
  if (!c || state_.empty()) return nullptr;
  // The key covers the controller and its revision but not state_, which is why a new state_ needs
  // StateChanged(). A failed lookup is cached too.
  if (found_.controller != c || found_.revision != c->revision()) {
    found_.controller = c;
    found_.revision = c->revision();
    found_.state = c->Find(state_);
  }
  return found_.state;
}

bool Animator::HasState(std::string_view state) {
  EnsureController();
  return controller_ && controller_->Find(state);
}

const std::string& Animator::currentStateName() const { return state_; }

// Not wrapped for looping states: 1.5 s into a 0.5 s loop gives 3. A finished state that holds
// gives 1.
float Animator::normalizedTime() const {
  const AnimationState* st = Current();
  if (!st || st->length() <= 0) return 0;
  return static_cast<float>(time_ / st->length());
}

const Sprite* Animator::currentSprite() const {
  const AnimationState* st = Current();
  if (!st || st->frames.empty()) return nullptr;
  // Clamped because frame_ may date from a longer state of the same name, before the controller
  // was changed.
  return st->frames[std::clamp(frame_, 0, static_cast<int>(st->frames.size()) - 1)];
}

// Restarts the state even if it is already playing. An unknown name only logs a warning and leaves
// the running state alone.
void Animator::Play(std::string_view state) {
  EnsureController();
  const AnimationState* st = controller_ ? controller_->Find(state) : nullptr;
  if (!st) {
 Log::Warning("Animator on '" + name() + "': no state '" + std::string(state) +
                 "' in controller '" + (controller_ ? controller_->name() : controllerName) + "'");
    return;
  }
  Enter(st, 0);
  // Tick skips this frame, so the new state's first frame isn't cut short by time that passed
  // before it started.
  playedFrame_ = Engine::HasCurrent() ? Time::frameCount() : -1;
}

void Animator::Enter(const AnimationState* st, double time) {
  state_ = st ? st->name : std::string();
  StateChanged();
  time_ = time;
  frame_ = 0;
  holding_ = false;
  Show();
}

void Animator::Show() {
  const AnimationState* st = Current();
  if (!st || st->frames.empty()) return;
  int n = static_cast<int>(st->frames.size());
  double t = time_;
  if (st->loop) {
    float len = st->length();
    if (len > 0) t = LoopTime(t, len);  // std::fmod(t, len), without its cost
  }
  // The slack keeps a product such as 2.9999999 from showing frame 2 instead of 3. The clamp
  // covers the end of a held state: 6 frames at 12 fps held at 0.5 s compute frame 6 and show 5.
  frame_ = std::clamp(static_cast<int>(std::floor(t * st->fps + kTimeSlack)), 0, n - 1);
  const Sprite* s = st->frames[frame_];
  if (!s) return;
  GameObject& go = gameObject();
  // The renderer is looked up again only when the object's components changed; finding none is
  // remembered as well.
  if (renderer_.object != &go || renderer_.componentsVersion != go.componentsVersion()) {
    renderer_.renderer = go.GetComponent<SpriteRenderer>();
    renderer_.object = &go;
    renderer_.componentsVersion = go.componentsVersion();
  }
  if (renderer_.renderer) renderer_.renderer->SetSprite(s);
}

// Looping states just accumulate time, and Show wraps it. A finished state passes its surplus on:
// 0.6 s in a 0.5 s state starts the next one at 0.1 s, which may finish that one too within the
// same call.
void Animator::Advance(float seconds) {
  if (!Current() || holding_) return;
  time_ += static_cast<double>(seconds) * speed;
  for (int guard = 0; guard < kMaxHandOvers; ++guard) {
    const AnimationState* st = Current();
    double len = st->length();
    if (st->loop || time_ + kTimeSlack < len) break;
    // A non-looping state is over.
    std::string finished = st->name;
    const AnimationState* next = st->next.empty() ? nullptr : controller_->Find(st->next);
    if (!next) {
      time_ = len;
      holding_ = true;
      // Shown before the handler runs, so that a state played from the handler is not overwritten
      // by this one's last frame.
      Show();
      stateFinished(finished);
      return;
    }
    time_ = std::max(0.0, time_ - len);
    // The next state is in place before the handler is called, so the handler sees it as current
    // and may still replace it with Play.
    state_ = next->name;
    StateChanged();
    holding_ = false;
    stateFinished(finished);
    if (Current() != next) return;  // a handler played something else
  }
  Show();
}

// The tick that enters the entry state adds no time, so that state starts at 0.
void Animator::Tick(float scaledDelta, float realDelta) {
  EnsureController();
  if (!Current()) {
    EnterEntryState();
    return;
  }
  if (Engine::HasCurrent() && playedFrame_ == Time::frameCount()) return;
  Advance(unscaledTime ? realDelta : scaledDelta);
}

void Animator::EnsureController() {
  // The authored name wins over a controller read for another name (the name may be set after
  // the component was added).
  if (controllerName.empty() || (controller_ && controller_->name() == controllerName)) return;
  // A name that failed to load is not tried again until it changes or SetController is called; the
  // old controller stays in use meanwhile.
  if (controllerName == triedName_) return;
  triedName_ = controllerName;
  if (auto loaded = AnimatorController::Load(controllerName)) {
    controller_ = std::move(loaded);
    // Unlike SetController, a change by name always starts over: with no current state, the caller
    // or the next Tick enters the entry state.
    state_.clear();
    StateChanged();
  }
}

// Does nothing while a state is current, so a state played while the animator was disabled
// survives OnEnable. A misspelt entryState is logged and falls back to the default state.
void Animator::EnterEntryState() {
  if (Current() || !controller_) return;
  const AnimationState* entry = entryState.empty() ? nullptr : controller_->Find(entryState);
  if (!entry) {
    if (!entryState.empty())
      Log::Warning("Animator on '" + name() + "': no entry state '" + entryState + "' in '" + controller_->name() + "'");
    entry = controller_->DefaultState();
  }
  Enter(entry, 0);
}

void Animator::Awake() { EnsureController(); }

void Animator::OnEnable() {
  Animators().Add(this);
  EnsureController();
  EnterEntryState();
}

void Animator::OnDisable() {
  Animators().Remove(this);
  state_.clear();  // enabling again starts over in the entry state
  StateChanged();
}

// Removes it here too, for an animator destroyed without OnDisable having run.
Animator::~Animator() { Animators().Remove(this); }

void Animator::DeclareFields(FieldVisitor& f) {
  // The authored "controller" is the name of a look in animations.json, which EnsureController
  // turns into a controller.
  f.Field("controller", controllerName);
  f.Field("entryState", entryState);
  f.Field("speed", speed);
  f.Field("unscaledTime", unscaledTime);
}

}  // namespace murkwell
