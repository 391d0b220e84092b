/*
 * Runs the game loop and owns the object graph: the engine owns scenes, scenes own root objects,
 * and objects own their components and children. Step drives the callbacks in a fixed order, and
 * they may call back into the engine meanwhile. Changes are therefore often recorded first and
 * applied later: Destroy marks and queues, LoadScene queues, and Unregister leaves holes in the
 * lists being walked. FlushDestroys and ProgressLoads carry out the queued work at the end of the
 * frame. A cloned tree stays inert until Adopt places it.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>

#include "platform/FrameProfile.h"
#include "platform/Log.h"

namespace murkwell {
namespace {

// The constructor takes this slot and remembers the former holder; Step and the destructor borrow
// it, so callbacks reach the right engine even with several alive.
Engine* g_current = nullptr;
// Fixed steps are counted in float time; this much short of a whole step still counts.
constexpr double kFixedEpsilon = 1e-7;

// Points references in a copy at the copy's own objects.
class RemapVisitor final : public FieldWalker {
 public:
  explicit RemapVisitor(const std::map<const Object*, Object*>& map) : map_(map) {}
  // A reference that is null or points outside the copied tree is left as it is, so a copy goes on
  // sharing such targets with its original.
  void Reference(const char*, const RefField& ref) override {
    Object* target = ref.get(ref.slot);
    if (!target) return;
    auto it = map_.find(target);
    if (it != map_.end()) ref.set(ref.slot, it->second);
  }

 private:
  const std::map<const Object*, Object*>& map_;
};

// A scene registered in code: built by running its function with the new scene as the target.
class CodeScene final : public PreparedScene {
 public:
  explicit CodeScene(std::function<void(Scene&)> build) : build_(std::move(build)) {}
  // Gives no roots: BuildLoadedScene recognises this type and runs build_ itself, because the
  // function needs the new Scene as its argument.
  std::vector<std::unique_ptr<GameObject>> Build() override { return {}; }
  std::function<void(Scene&)> build_;
};

}  // namespace

Engine::Engine() : routines_(std::make_unique<RoutineScheduler>()) {
  // Kept apart from scenes_, so loadedScenes() doesn't list it and a Single load doesn't unload
  // it.
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", 0);
  previous_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  // Teardown callbacks may call Current(), so this engine has to be the current one while they
  // run.
  Engine* outer = g_current;
  g_current = this;
  // Modules shut down before the objects go, but adopted ones are freed last, so OnDestroy code
  // can still reach them.
  for (auto& [order, module] : modules_) module->Shutdown();
  // Every object is destroyed properly so components can let go of what they hold.
  auto destroyAll = [this](Scene& scene) {
    while (!scene.roots_.empty()) DestroyNow(*scene.roots_.back());
  };
  for (auto& scene : scenes_) destroyAll(*scene);
  destroyAll(*persistent_);
  FlushDestroys();
  GameObject::GraphChanged();
  scenes_.clear();
  persistent_.reset();
  GameObject::GraphChanged();
  routines_.reset();
  modules_.clear();
  ownedModules_.clear();
  g_current = (outer == this) ? previous_ : outer;
}

Engine& Engine::Current() { return *g_current; }
bool Engine::HasCurrent() { return g_current != nullptr; }

// --- modules ------------------------------------------------------------------------------

void Engine::AddModule(EngineModule* module, int order) {
  modules_.emplace_back(order, module);
  std::stable_sort(modules_.begin(), modules_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

void Engine::RemoveModule(EngineModule* module) {
  std::erase_if(modules_, [module](const auto& entry) { return entry.second == module; });
}

EngineModule& Engine::AdoptModule(std::unique_ptr<EngineModule> module, int order) {
  EngineModule& ref = *module;
  ownedModules_.push_back(std::move(module));
  AddModule(&ref, order);
  return ref;
}

// --- the frame ------------------------------------------------------------------------------

void Engine::Step(float realDeltaSeconds) {
  // Phase marks for a profile, when one is installed (FrameProfile.h).
  FrameProfile* profile = profile_;
  auto mark = [profile](FramePhase phase) {
    if (profile) profile->Mark(phase);
  };
  if (profile) profile->BeginFrame();
  Engine* outer = g_current;
  g_current = this;
  realDeltaSeconds = std::max(0.0f, realDeltaSeconds);
  FrameTime& t = time_;
  t.unscaledDeltaTime = realDeltaSeconds;
  t.unscaledTime += realDeltaSeconds;
  // The cap comes before the time scale and touches game time only. With a cap of 0.1 and a scale
  // of 2, a 0.5 s hitch gives deltaTime 0.2 while unscaledDeltaTime stays 0.5.
  float scaled = std::min(realDeltaSeconds, t.maximumDeltaTime) * t.timeScale;
  t.deltaTime = scaled;
  t.time += scaled;
  ++t.frameCount;
  routines_->BeginFrame(t.frameCount);
  // Each pass walks a copy, so a module added during the frame (a tween manager made by the
  // first tween of an Update) joins the passes still to come.
  auto modules = modules_;

  // 1. Input.
  mark(FramePhase::Input);
  for (auto& [order, m] : modules) m->BeginFrame();

  // 2. Fixed steps.
  StartPending();
  t.fixedAccumulator += scaled;
  // With a fixed step of 0.02 and a scaled frame of 0.05, two steps run and 0.01 is carried over.
  // timeScale is read again each round, so a FixedUpdate that pauses the game ends the catch-up.
  while (t.timeScale > 0 && t.fixedAccumulator + kFixedEpsilon >= t.fixedDeltaTime) {
    t.fixedAccumulator -= t.fixedDeltaTime;
    t.inFixedStep = true;
    mark(FramePhase::FixedUpdate);
    RunUpdate(kFixedUpdateList, &Component::FixedUpdate);
    mark(FramePhase::Triggers);
    for (auto& [order, m] : modules) m->FixedStep(t.fixedDeltaTime);
    t.inFixedStep = false;
  }

  // 3. Start, then Update.
  mark(FramePhase::Update);
  // A second pass catches what the fixed steps created or enabled, so it gets Start before its
  // first Update in this same frame.
  StartPending();
  RunUpdate(kUpdateList, &Component::Update);

  // 4. Routines and delayed calls, then tweens.
  mark(FramePhase::Routines);
  routines_->ResumeFrame(scaled, realDeltaSeconds);
  mark(FramePhase::Animate);
  modules = modules_;
  for (auto& [order, m] : modules) m->Animate(scaled, realDeltaSeconds);

  // 5. LateUpdate, drawing, end of frame.
  mark(FramePhase::LateUpdate);
  RunUpdate(kLateUpdateList, &Component::LateUpdate);
  mark(FramePhase::Draw);
  modules = modules_;
  for (auto& [order, m] : modules) m->Render();
  mark(FramePhase::FrameEnd);
  routines_->ResumeEndOfFrame();

  // 6. Destroys and scene loads.
  for (auto& [ref, remaining] : timedDestroys_) {
    // Scaled time halts the countdown while the game is paused, and the frame of the request
    // counts too: a delay of 0.05 asked for in Update with 0.02 s frames leaves 0.03, then 0.01,
    // and fires at the end of the third frame.
    remaining -= scaled;
    if (remaining <= 0 && ref) Destroy(*ref);
  }
  std::erase_if(timedDestroys_, [](const auto& e) { return e.second <= 0 || !e.first; });
  FlushDestroys();
  ProgressLoads();
  FlushDestroys();
  modules = modules_;
  for (auto& [order, m] : modules) m->EndFrame();

  // Tidy the update lists now and then.
  for (int k = 0; k < kHookLists; ++k) {
    HookList& list = hookLists_[k];
    if (list.holes <= 64) continue;
    // Compaction waits until here because RunUpdate walks these lists by index, and closing a hole
    // during a pass would skip a component. The survivors' hookIndex_ is rewritten, since
    // Unregister finds its slot through it.
    std::erase(list.items, nullptr);
    list.holes = 0;
    for (std::size_t i = 0; i < list.items.size(); ++i) list.items[i]->hookIndex_[k] = static_cast<int>(i);
  }
  if (profile) profile->EndFrame();
  g_current = outer;
}

void Engine::StartPending() {
  // Nothing waiting can have become ready to start unless a component joined, an object turned
  // active or a component was enabled since the last pass looked at them all.
  if (unstarted_.empty() || !startsMayBeReady_) return;
  // Cleared before the walk, so a Start that enables or activates something sets it again for the
  // next pass.
  startsMayBeReady_ = false;
  // Components that join during the pass wait for the next one; one destroyed by an earlier Start
  // has left an empty slot (Unregister).
  const std::size_t n = unstarted_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = unstarted_[i];
    if (!c || c->started_ || c->destroying_ || !c->isActiveAndEnabled()) continue;
    // The slot is emptied before Start runs, because Unregister doesn't search this list for a
    // started component and would leave a dangling pointer if Start led to its removal.
    unstarted_[i] = nullptr;
    c->started_ = true;
    c->Start();
  }
  std::erase(unstarted_, nullptr);
}

void Engine::RunUpdate(int list, void (Component::*hook)()) {
  const std::vector<Component*>& items = hookLists_[list].items;
  std::size_t n = items.size();  // components added during the pass wait for the next frame
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = items[i];
    // Checked at the moment of the call, so a component that an earlier hook in this pass
    // disabled, deactivated or destroyed is passed over.
    if (!c || !c->started_ || c->destroying_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
    (c->*hook)();
  }
}

// --- registration and activation ---------------------------------------------------------------

void Engine::Register(Component& c) {
  // registryIndex_ serves as a flag here: 0 for registered, -1 for not. The early return keeps a
  // component from being listed twice.
  if (c.registryIndex_ >= 0) return;
  c.registryIndex_ = 0;
  // Each update list keeps the order the components joined in.
  static_assert(Component::kFixedUpdateHook == 1u << kFixedUpdateList && Component::kUpdateHook == 1u << kUpdateList &&
                Component::kLateUpdateHook == 1u << kLateUpdateList);
  const unsigned hooks = c.updateHooks();
  for (int k = 0; k < kHookLists; ++k) {
    if (!(hooks & (1u << k))) continue;
    c.hookIndex_[k] = static_cast<int>(hookLists_[k].items.size());
    hookLists_[k].items.push_back(&c);
  }
  if (!c.started_) {
    unstarted_.push_back(&c);
    startsMayBeReady_ = true;
  }
}

void Engine::Unregister(Component& c) {
  for (int k = 0; k < kHookLists; ++k) {
    HookList& list = hookLists_[k];
    int i = c.hookIndex_[k];
    if (i >= 0 && i < static_cast<int>(list.items.size()) && list.items[static_cast<std::size_t>(i)] == &c) {
      // A hole instead of an erase keeps the other components' hookIndex_ right and lets a pass in
      // progress go on counting.
      list.items[static_cast<std::size_t>(i)] = nullptr;
      ++list.holes;
    }
    c.hookIndex_[k] = -1;
  }
  c.registryIndex_ = -1;
  // A started component has already left the start list.
  if (!c.started_) std::replace(unstarted_.begin(), unstarted_.end(), &c, static_cast<Component*>(nullptr));
}

void Engine::MakeLive(GameObject& root, Scene* scene) {
  if (scene) root.scene_ = scene;
  // Register the whole tree first, then wake it, so Awake can find its siblings.
  std::function<void(GameObject&)> mark = [&](GameObject& go) {
    go.live_ = true;
    for (auto& c : go.components_) Register(*c);
    for (auto& child : go.children_) mark(*child);
  };
  mark(root);
  RefreshActivation(root);
}

// Brings activeInHierarchy_ in line with live_, activeSelf_ and the parent's state. Activate and
// Deactivate call it for each child, so a change runs down the tree and stops at a child whose own
// activeSelf_ is off.
void Engine::RefreshActivation(GameObject& go) {
  bool parentActive = go.parent_ ? go.parent_->activeInHierarchy_ : true;
  bool desired = go.live_ && go.activeSelf_ && parentActive;
  if (desired == go.activeInHierarchy_) return;
  if (desired) {
    Activate(go);
  } else {
    Deactivate(go);
  }
}

// Awake runs once, even for a disabled component, while OnEnable needs an enabled one and is
// paired with OnDisable through enabledCalled_. Each flag is set before its callback, so
// re-entering from a callback doesn't repeat a call under way. The loops use indices because
// callbacks may add components or children.
void Engine::Activate(GameObject& go) {
  go.activeInHierarchy_ = true;
  startsMayBeReady_ = true;
  go.OwnComponentsChanged();  // its children show when they turn active themselves
  for (std::size_t i = 0; i < go.components_.size(); ++i) {
    if (!go.activeInHierarchy_) return;  // a component's Awake switched the object off
    Component* c = go.components_[i].get();
    if (c->destroying_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (go.activeInHierarchy_ && c->enabled_ && !c->enabledCalled_ && !c->destroying_) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
  }
  for (std::size_t i = 0; i < go.children_.size() && go.activeInHierarchy_; ++i)
    RefreshActivation(*go.children_[i]);
}

void Engine::Deactivate(GameObject& go) {
  go.activeInHierarchy_ = false;
  go.TreeChanged();  // hidden at once with everything under it
  for (std::size_t i = 0; i < go.components_.size(); ++i) {
    Component* c = go.components_[i].get();
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
  routines_->StopAllOf(&go);
  for (std::size_t i = 0; i < go.children_.size(); ++i) RefreshActivation(*go.children_[i]);
}

// --- objects -------------------------------------------------------------------------------------

std::unique_ptr<GameObject> Engine::DetachFromOwner(GameObject& go) {
  if (!go.parent_ && !go.scene_) return nullptr;  // already detached
  // Ownership goes to the caller, but parent_ and scene_ keep their old values, so a caller that
  // keeps the object must set them anew.
  auto& list = go.parent_ ? go.parent_->children_ : go.scene_->roots_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &go) {
      go.TreeChanged();
      std::unique_ptr<GameObject> owned = std::move(*it);
      list.erase(it);
      return owned;
    }
  }
  return nullptr;
}

// Links the object under the parent or, with none, as a root of the given scene or else the active
// one. Under a parent that isn't live it stays dormant until MakeLive runs over that parent's
// tree.
GameObject& Engine::Adopt(std::unique_ptr<GameObject> object, Transform* parent, Scene* scene) {
  GameObject& go = *object;
  if (parent) {
    GameObject& p = parent->gameObject();
    go.parent_ = &p;
    go.scene_ = nullptr;
    p.children_.push_back(std::move(object));
    go.TreeChanged();
    go.transform_->Invalidate();
    if (p.live_) MakeLive(go, nullptr);
  } else {
    Scene& target = scene ? *scene : activeScene();
    go.parent_ = nullptr;
    target.roots_.push_back(std::move(object));
    go.TreeChanged();
    go.transform_->Invalidate();
    MakeLive(go, &target);
  }
  return go;
}

// Works in two passes: the first copies the tree and notes which copy stands for which original,
// the second swaps the copied components' references through that map. One pass wouldn't do,
// because a component may refer to an object that is copied after it. Nothing is registered or
// woken here.
std::unique_ptr<GameObject> Engine::CloneDetached(const GameObject& original) {
  std::map<const Object*, Object*> map;
  std::vector<Component*> copies;
  std::function<std::unique_ptr<GameObject>(const GameObject&)> cloneTree =
      [&](const GameObject& src) -> std::unique_ptr<GameObject> {
    std::unique_ptr<GameObject> dst(new GameObject(src.name_));
    dst->SetTag(src.tag_);
    dst->layer_ = src.layer_;
    dst->activeSelf_ = src.activeSelf_;
    Transform& st = *src.transform_;
    Transform& dt = *dst->transform_;
    dt.SetLocalPosition(st.localPosition());
    dt.SetLocalEulerAngles(st.localEuler_);
    dt.SetLocalScale(st.localScale());
    map[&src] = dst.get();
    map[&st] = &dt;
    // Starts at 1 since the Transform came with the new object and was filled in above.
    for (std::size_t i = 1; i < src.components_.size(); ++i) {
      const Component& sc = *src.components_[i];
      if (sc.destroying_) continue;
      std::unique_ptr<Component> cc = sc.Clone();
      map[&sc] = cc.get();
      copies.push_back(cc.get());
      cc->owner_ = dst.get();
      const int classId = cc->classId();
      dst->components_.push_back(std::move(cc));
      dst->ComponentsChanged(classId);
    }
    for (auto& child : src.children_) {
      if (child->destroyPending_) continue;
      auto c = cloneTree(*child);
      c->parent_ = dst.get();
      dst->children_.push_back(std::move(c));  // outside every scene: no walk sees it yet
    }
    return dst;
  };
  auto copy = cloneTree(original);
  RemapVisitor remap(map);
  for (Component* c : copies) c->DeclareFields(remap);
  return copy;
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent, bool keepWorldPosition) {
  auto copy = CloneDetached(original);
  if (keepWorldPosition) {
    // The copy keeps the original's world pose under its new parent.
    Transform& t = *copy->transform_;
    Vector3 worldPos = original.transform().position();
    Quaternion worldRot = original.transform().rotation();
    Vector3 worldScale = original.transform().lossyScale();
    if (parent) {
      t.SetLocalPosition(parent->worldToLocalMatrix().MultiplyPoint(worldPos));
      t.SetLocalRotation(parent->rotation().Inverse() * worldRot);
      Vector3 ps = parent->lossyScale();
      // Divides out the parent's scale axis by axis: a world scale of 3 under a parent scale of 2
      // gives a local 1.5. An axis the parent flattens to 0 can't be divided out and gets 0.
      t.SetLocalScale({ps.x ? worldScale.x / ps.x : 0, ps.y ? worldScale.y / ps.y : 0, ps.z ? worldScale.z / ps.z : 0});
    } else {
      t.SetLocalPosition(worldPos);
      t.SetLocalRotation(worldRot);
      t.SetLocalScale(worldScale);
    }
  }
  // While a code scene's function runs, buildTarget_ points at the scene being built, so copies
  // land there and not in the active scene. The pose is already set by now because Adopt may run
  // Awake at once.
  return Adopt(std::move(copy), parent, buildTarget_);
}

GameObject& Engine::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  auto copy = CloneDetached(original);
  Transform& t = *copy->transform_;
  if (parent) {
    t.SetLocalPosition(parent->worldToLocalMatrix().MultiplyPoint(position));
    t.SetLocalRotation(parent->rotation().Inverse() * rotation);
  } else {
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
  }
  return Adopt(std::move(copy), parent, buildTarget_);
}

// Marks the whole tree but queues only its top; the memory stays valid until the queue is flushed.
// Marking the children makes a later Destroy on one of them return at once.
void Engine::Destroy(GameObject& object) {
  if (object.destroyPending_) return;
  std::function<void(GameObject&)> mark = [&](GameObject& go) {
    go.destroyPending_ = true;
    for (auto& child : go.children_) mark(*child);
  };
  mark(object);
  object.TreeChanged();
  pendingDestroy_.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
  if (dynamic_cast<Transform*>(&component)) {
    Log::Error("Destroy: a Transform can't be removed from '" + component.name() + "'");
    return;
  }
  if (component.destroying_) return;
  component.destroying_ = true;
  component.gameObject().ComponentsChanged(component.classId());
  pendingComponentDestroy_.emplace_back(&component);
}

void Engine::Destroy(GameObject& object, float delaySeconds) {
  if (delaySeconds <= 0) {
    Destroy(object);
    return;
  }
  timedDestroys_.emplace_back(&object, delaySeconds);
}

void Engine::FlushDestroys() {
  // Destroy callbacks may destroy more; keep going until nothing is left.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    // The queue is moved out first, so a request made by a callback goes into the emptied queue
    // and not into the vector being walked. Each ref is tested because an earlier destruction may
    // have freed its target.
    auto components = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (auto& ref : components)
      if (ref) DestroyComponentNow(*ref);
    auto objects = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& ref : objects)
      if (ref) DestroyNow(*ref);
  }
}

// Clearing live_ makes RefreshActivation switch the tree off, so its OnDisable calls come before
// the first OnDestroy. finish then goes from the parent down and gives OnDestroy only to
// components that had their Awake. A tree that isn't live skips the callbacks and is just unlinked
// and freed.
void Engine::DestroyNow(GameObject& object) {
  object.destroyPending_ = true;
  object.TreeChanged();  // hides everything under it: nothing below needs telling again
  if (object.live_) {
    object.live_ = false;
    RefreshActivation(object);  // OnDisable down the tree
    std::function<void(GameObject&)> finish = [&](GameObject& go) {
      go.destroyPending_ = true;
      go.live_ = false;
      for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component* c = go.components_[i].get();
        routines_->StopAll(c);
        if (c->awoken_) {
          c->awoken_ = false;
          c->OnDestroy();
        }
        routines_->CancelCalls(c);  // after OnDestroy: a call made there is dropped too
        Unregister(*c);
      }
      routines_->StopAllOf(&go);
      for (std::size_t i = 0; i < go.children_.size(); ++i) finish(*go.children_[i]);
    };
    finish(object);
  }
  std::unique_ptr<GameObject> owned = DetachFromOwner(object);
  // `owned` going out of scope frees the tree; every Ref to it reads as empty from here on.
}

void Engine::DestroyComponentNow(Component& c) {
  GameObject& go = *c.owner_;
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    c.OnDisable();
  }
  routines_->StopAll(&c);
  if (c.awoken_) {
    c.awoken_ = false;
    c.OnDestroy();
  }
  routines_->CancelCalls(&c);
  Unregister(c);
  // Saved because the erase below frees c.
  const int classId = c.classId();
  std::erase_if(go.components_, [&c](const std::unique_ptr<Component>& p) { return p.get() == &c; });
  go.ComponentsChanged(classId);
}

// Only the owning pointer moves to the persistent scene, where a Single load doesn't reach it. The
// tree stays live and active throughout, so no OnDisable or OnEnable runs.
void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  if (root->parent_) {
    Log::Warning("DontDestroyOnLoad works on root objects; keeping the root of '" + object.name() + "'");
    while (root->parent_) root = root->parent_;
  }
  if (root->scene_ == persistent_.get()) return;
  auto owned = DetachFromOwner(*root);
  if (!owned) return;
  root->scene_ = persistent_.get();
  persistent_->roots_.push_back(std::move(owned));
  root->TreeChanged();
}

std::size_t Engine::NextFoundSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void Engine::FoundListStale(const char* type) {
  Log::Error(std::string("FindObjectsOfType: the kept list of ") + type + " no longer matches the scenes");
  std::abort();
}

void Engine::ForEachObject(bool includeInactive, const std::function<void(GameObject&)>& visit) const {
  Walk(includeInactive, visit);
}

// Keeps one answer per tag, misses included, and walks again only when the whole-graph version or
// the tag's bucket version has passed the stored one. An answer stored at 12 holds while both are
// 12 or less; a bucket version of 13 forces a walk. Version 0 marks a new entry.
GameObject* Engine::FindWithTag(std::string_view tag) const {
  auto walk = [this, tag] { return FindFirst(false, [tag](const GameObject& go) { return go.CompareTag(tag); }); };
  auto it = std::find_if(tagFound_.begin(), tagFound_.end(), [tag](const TagFound& t) { return t.tag == tag; });
  if (it == tagFound_.end()) it = tagFound_.insert(tagFound_.end(), TagFound{std::string(tag), nullptr, 0});
  const std::uint64_t since = it->version;
  if (since == 0 || GameObject::wholeGraphVersion() > since ||
      GameObject::tagFindVersion(GameObject::TagBucket(tag)) > since) {
    it->found = walk();
    it->version = GameObject::graphVersion();
  }
#ifndef NDEBUG
  else if (walk() != it->found) {
    Log::Error("FindWithTag: the kept answer for '" + std::string(tag) + "' no longer matches the scenes");
    std::abort();
  }
#endif
  return it->found;
}

// For "Door/Hinge/Pin" the head is "Door" and "Hinge/Pin" goes to Transform::Find. When a matching
// head has no such active descendant the walk goes on, so a later object of the same name can
// still answer.
GameObject* Engine::FindByName(std::string_view name) const {
  std::string_view head = name;
  std::string_view rest;
  if (auto slash = name.find('/'); slash != std::string_view::npos) {
    head = name.substr(0, slash);
    rest = name.substr(slash + 1);
  }
  GameObject* found = nullptr;
  FindFirst(false, [&](GameObject& go) {
    if (go.name_ != head) return false;
    if (rest.empty()) {
      found = &go;
    } else if (Transform* t = go.transform().Find(rest); t && t->gameObject().activeInHierarchy_) {
      found = &t->gameObject();
    }
    return found != nullptr;
  });
  return found;
}

// --- scenes -------------------------------------------------------------------------------------------

Scene& Engine::activeScene() {
  if (!active_) {
    if (scenes_.empty()) return CreateScene("Untitled");
    active_ = scenes_.front().get();
  }
  return *active_;
}

void Engine::SetActiveScene(Scene& scene) { active_ = &scene; }

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

Scene* Engine::GetSceneByName(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

Scene& Engine::CreateScene(std::string name) {
  scenes_.push_back(std::make_unique<Scene>(std::move(name), nextSceneHandle_++));
  GameObject::GraphChanged();
  Scene& scene = *scenes_.back();
  if (!active_) active_ = &scene;
  return scene;
}

void Engine::RegisterScene(std::string name, std::function<void(Scene&)> build) {
  std::erase_if(codeScenes_, [&](const auto& e) { return e.first == name; });
  codeScenes_.emplace_back(std::move(name), std::move(build));
}

bool Engine::HasScene(const std::string& name) const {
  if (std::any_of(codeScenes_.begin(), codeScenes_.end(), [&](const auto& e) { return e.first == name; })) return true;
  return sceneCatalogue_ && sceneCatalogue_(name);
}

// Code scenes come first, so one hides a data scene of the same name. A null result makes the
// loading code log an error and build nothing.
std::shared_ptr<PreparedScene> Engine::Prepare(const std::string& name) const {
  for (auto& [n, build] : codeScenes_)
    if (n == name) return std::make_shared<CodeScene>(build);
  if (!sceneSource_) return nullptr;
  return sceneSource_(name);
}

void Engine::LoadScene(const std::string& name, LoadSceneMode mode) {
  loads_.push_back(PendingLoad{name, mode, nullptr, {}});
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  PendingLoad load{name, mode, op, {}};
  // Code scenes are cheap; data scenes are read on a worker thread.
  bool inCode = std::any_of(codeScenes_.begin(), codeScenes_.end(), [&](const auto& e) { return e.first == name; });
  if (inCode || !sceneSource_) {
    std::promise<std::shared_ptr<PreparedScene>> ready;
    ready.set_value(Prepare(name));
    load.job = ready.get_future();
  } else {
    // The source and the name are captured by copy, so the worker doesn't read the engine's own
    // members.
    load.job = std::async(std::launch::async, [source = sceneSource_, name] { return source(name); });
  }
  loads_.push_back(std::move(load));
  return op;
}

// Builds before returning instead of at the end of the frame. In Single mode the loaded scenes are
// destroyed during the call, so pointers into them are dead afterwards.
bool Engine::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
  auto prepared = Prepare(name);
  if (!prepared) {
    Log::Error("Scene '" + name + "' couldn't be loaded");
    return false;
  }
  BuildLoadedScene(name, mode, prepared);
  return true;
}

void Engine::ProgressLoads() {
  // Loads finish in the order they were asked for; one waiting for activation holds the rest.
  while (!loads_.empty()) {
    PendingLoad& load = loads_.front();
    std::shared_ptr<PreparedScene> prepared;
    if (load.op) {
      if (load.job.valid() && !ReadIsIn(load)) {
        // Progress climbs by 0.1 a frame up to 0.8 while the read goes on, shows 0.9 once it is
        // in, and reaches 1 only after the build.
        load.op->progress_ = std::min(0.8f, load.op->progress_ + 0.1f);
        return;
      }
      load.op->progress_ = 0.9f;
      if (!load.op->allowSceneActivation) return;
      if (load.job.valid()) prepared = load.job.get();
    } else {
      prepared = Prepare(load.name);
    }
    // Moved out and erased before building, because Awake or sceneLoaded code may queue another
    // load; loads_ may then reallocate and leave `load` dangling.
    PendingLoad done = std::move(load);
    loads_.erase(loads_.begin());
    if (prepared) {
      BuildLoadedScene(done.name, done.mode, prepared);
    } else {
      Log::Error("Scene '" + done.name + "' couldn't be loaded");
    }
    if (done.op) {
      done.op->progress_ = 1.0f;
      done.op->done_ = true;
      done.op->completed();
    }
    FlushDestroys();
  }
}

// With loadFrames_ at 3, the first two calls return false and the third blocks until the worker is
// done. At 0 the future is only polled.
bool Engine::ReadIsIn(PendingLoad& load) {
  if (loadFrames_ == 0) return load.job.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  // Paced by frames: the worker's speed must not show, so its last frame waits for it.
  if (++load.frames < loadFrames_) return false;
  load.job.wait();
  return true;
}

void Engine::UnloadScene(Scene& scene) {
  while (!scene.roots_.empty()) DestroyNow(*scene.roots_.back());
  scene.loaded_ = false;
  sceneUnloaded(scene);
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
  if (it == scenes_.end()) return;
  std::unique_ptr<Scene> owned = std::move(*it);
  scenes_.erase(it);
  GameObject::GraphChanged();
  if (active_ == &scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

void Engine::BuildLoadedScene(const std::string& name, LoadSceneMode mode,
                              const std::shared_ptr<PreparedScene>& prepared) {
  if (mode == LoadSceneMode::Single) {
    // A copy, since UnloadScene erases from scenes_ as it goes.
    auto old = loadedScenes();
    for (Scene* s : old) UnloadScene(*s);
  }
  Scene& scene = CreateScene(name);
  if (mode == LoadSceneMode::Single) active_ = &scene;
  if (auto* code = dynamic_cast<CodeScene*>(prepared.get())) {
    // Saved and restored so that a build function which loads another code scene gets its own
    // target back.
    Scene* outer = buildTarget_;
    buildTarget_ = &scene;
    code->build_(scene);
    buildTarget_ = outer;
  } else {
    auto roots = prepared->Build();
    // Every root is linked and registered before the first one activates, so an Awake can find
    // objects in roots that come later in the list.
    std::vector<GameObject*> added;
    for (auto& root : roots) {
      root->scene_ = &scene;
      root->parent_ = nullptr;
      root->transform_->Invalidate();
      added.push_back(root.get());
      scene.roots_.push_back(std::move(root));
      GameObject::GraphChanged();
    }
    std::function<void(GameObject&)> mark = [&](GameObject& go) {
      go.live_ = true;
      for (auto& c : go.components_) Register(*c);
      for (auto& child : go.children_) mark(*child);
    };
    for (GameObject* root : added) mark(*root);
    // An Awake in an earlier root may have called Destroy on a later one, which is then not woken.
    for (GameObject* root : added)
      if (!root->destroyPending_) RefreshActivation(*root);
  }
  sceneLoaded(scene, mode);
}

}  // namespace murkwell
