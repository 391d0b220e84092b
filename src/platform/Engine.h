#pragma once
// The engine: scenes and their objects, the frame loop, time, routines, and the modules
// (physics, tweens, input, rendering, audio) that plug into the frame.
//
// One frame (Step):
//   1. modules' BeginFrame (input)
//   2. fixed steps of 0.02 s of scaled time: FixedUpdate, then modules' FixedStep (physics and
//      trigger callbacks); none while the time scale is 0
//   3. Start for new components, then Update
//   4. routines whose wait is over resume, and delayed calls that are due run (in the order
//      they were made); modules' Animate (tweens)
//   5. LateUpdate, modules' Render (drawing, the overlay pass), end-of-frame waits resume
//   6. deferred destroys; scene loads progress; modules' EndFrame

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

namespace murkwell {

class FrameProfile;

struct FrameTime {
  double time = 0;          // scaled seconds since the start
  double unscaledTime = 0;  // real seconds since the start
  float deltaTime = 0;      // scaled seconds of this frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a long stall never becomes one huge step
  int frameCount = 0;
  bool inFixedStep = false;
  double fixedAccumulator = 0;
};

class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*fixedDeltaTime*/) {}
  virtual void Animate(float /*scaledDelta*/, float /*realDelta*/) {}
  virtual void Render() {}
  virtual void EndFrame() {}
  // Called before the engine destroys the scene graph (modules may still hold Refs).
  virtual void Shutdown() {}
};

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous scene load. The scene's data is read in the background while
// progress climbs by 0.1 a frame (to 0.8 at most); when the read is in, progress stops at 0.9
// until allowSceneActivation is true, then the scene is built and isDone turns true.
//
// When the read counts as in depends on the engine's pacing. Paced by the worker (the default,
// for a window's real-time frames) it is the first frame end after the worker has finished.
// Paced by frames (PaceLoadsByFrames: headless runs and the test harness, whose frames are fixed
// steps) every load takes the same number of frames, counting the frame it was asked in when
// asked before that frame's end: at the last one the engine waits for the worker. A run with
// fixed frames then loads its scenes at the same frames however busy the machine is.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  Event<> completed;

 private:
  friend class Engine;
  float progress_ = 0;
  bool done_ = false;
};

// A scene read from data, ready to be built on the main thread.
class PreparedScene {
 public:
  virtual ~PreparedScene() = default;
  // Makes the scene's root objects (detached; the engine puts them in the scene and then wakes
  // them all, in order).
  virtual std::vector<std::unique_ptr<GameObject>> Build() = 0;
};
// Reads a scene by name. Runs on a worker thread for asynchronous loads, so it must only read
// files; it returns nullptr (after logging why) when the scene can't be read.
using SceneSource = std::function<std::shared_ptr<PreparedScene>(const std::string& name)>;
// Answers whether the scene source has a scene of that name, without reading it. Any thread.
using SceneCatalogue = std::function<bool(const std::string& name)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine (the most recently constructed one still alive).
  static Engine& Current();
  static bool HasCurrent();

  // --- the frame ---------------------------------------------------------------------
  void Step(float realDeltaSeconds);
  FrameTime& time() { return time_; }
  const FrameTime& time() const { return time_; }
  RoutineScheduler& routines() { return *routines_; }
  // Modules run in ascending `order` within each hook.
  void AddModule(EngineModule* module, int order = 0);
  void RemoveModule(EngineModule* module);
  // Adds a module the engine owns: it is deleted after the scene graph when the engine goes, so
  // objects torn down last can still reach it.
  EngineModule& AdoptModule(std::unique_ptr<EngineModule> module, int order = 0);
  template <class M> M* FindModule() const {
    for (auto& [order, m] : modules_)
      if (auto* t = dynamic_cast<M*>(m)) return t;
    return nullptr;
  }
  bool quitRequested = false;
  // A profile told as each phase of Step begins (platform/FrameProfile.h); none by default.
  void SetProfile(FrameProfile* profile) { profile_ = profile; }
  FrameProfile* profile() const { return profile_; }

  // --- scenes ------------------------------------------------------------------------
  Scene& activeScene();
  void SetActiveScene(Scene& scene);
  std::vector<Scene*> loadedScenes() const;  // in load order; not the persistent scene
  Scene& persistentScene() { return *persistent_; }
  Scene* GetSceneByName(std::string_view name) const;
  // An empty scene added to the loaded ones; the first becomes the active scene.
  Scene& CreateScene(std::string name);
  void SetSceneSource(SceneSource source, SceneCatalogue catalogue = {}) {
    sceneSource_ = std::move(source);
    sceneCatalogue_ = std::move(catalogue);
  }
  // True when a scene of that name is registered in code or the scene source's catalogue has
  // it. Only looks: a scene that exists may still be refused when it is read.
  bool HasScene(const std::string& name) const;
  // Asynchronous loads take `frames` frames each (see AsyncOperation), or finish when their
  // worker does (PaceLoadsByWorker, the default).
  static constexpr int kPacedLoadFrames = 3;
  void PaceLoadsByFrames(int frames = kPacedLoadFrames) { loadFrames_ = std::max(1, frames); }
  void PaceLoadsByWorker() { loadFrames_ = 0; }
  // Registers a scene built in code (tests, the demo); it wins over the scene source.
  void RegisterScene(std::string name, std::function<void(Scene&)> build);
  // Loads at the end of this frame (step 6).
  void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                 LoadSceneMode mode = LoadSceneMode::Single);
  // Loads at once; false (logged) when the scene can't be read.
  bool LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  void UnloadScene(Scene& scene);
  Event<const Scene&, LoadSceneMode> sceneLoaded;
  Event<const Scene&> sceneUnloaded;

  // --- objects -----------------------------------------------------------------------
  // A deep copy of `original` (a template or a live object). References inside it point to the
  // copy's own objects. Placed under `parent`, or in the active scene.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                          bool keepWorldPosition = false);
  GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);
  // A copy that lives outside every scene (used to hold templates); never active.
  std::unique_ptr<GameObject> CloneDetached(const GameObject& original);
  // Puts a detached object (a CloneDetached copy or CreateDetached) into a scene or under a parent.
  GameObject& Adopt(std::unique_ptr<GameObject> object, Transform* parent, Scene* scene = nullptr);
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  void Destroy(GameObject& object, float delaySeconds);
  void DontDestroyOnLoad(GameObject& object);

  // The components of type T on the objects ForEachObject visits, in its order (an object's own
  // in the order they were added). Answered from a list kept per type that is walked again only
  // after the scene graph has changed (GameObject::graphVersion), so asking every frame is cheap.
  template <class T> T* FindObjectOfType(bool includeInactive = false) const {
    const std::vector<void*>& found = Found<T>(includeInactive);
    return found.empty() ? nullptr : static_cast<T*>(found.front());
  }
  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    const std::vector<void*>& found = Found<T>(includeInactive);
    std::vector<T*> out;
    out.reserve(found.size());
    for (void* p : found) out.push_back(static_cast<T*>(p));
    return out;
  }
  // FindObjectsOfType read in place, without the copy: the range is good only until the scene
  // graph next changes, so the caller's loop must not make, destroy, move, show or hide objects
  // or add or remove components.
  template <class T> class KeptRange {
   public:
    class iterator {
     public:
      explicit iterator(void* const* p) : p_(p) {}
      T* operator*() const { return static_cast<T*>(*p_); }
      iterator& operator++() {
        ++p_;
        return *this;
      }
      bool operator!=(const iterator& o) const { return p_ != o.p_; }

     private:
      void* const* p_;
    };
    explicit KeptRange(const std::vector<void*>& items) : items_(items) {}
    iterator begin() const { return iterator(items_.data()); }
    iterator end() const { return iterator(items_.data() + items_.size()); }
    std::size_t size() const { return items_.size(); }

   private:
    const std::vector<void*>& items_;
  };
  template <class T> KeptRange<T> ObjectsOfTypeInPlace(bool includeInactive = false) const {
    return KeptRange<T>(Found<T>(includeInactive));
  }
  GameObject* FindByName(std::string_view name) const;
  // The first active object with that tag, in the walk's order; kept per tag until an object of
  // a tag of its bucket changes (GameObject::tagFindVersion).
  GameObject* FindWithTag(std::string_view tag) const;
  // Every object of the loaded scenes and the persistent scene, depth first, skipping objects
  // already marked for destruction.
  void ForEachObject(bool includeInactive, const std::function<void(GameObject&)>& visit) const;
  // The same walk for a visitor known at compile time (no std::function call per object).
  // The first object of that walk `match` says yes to (the walk stops there), or nullptr.
  template <class F> GameObject* FindFirst(bool includeInactive, F&& match) const {
    for (auto& scene : scenes_)
      for (std::size_t i = 0; i < scene->roots_.size(); ++i)
        if (GameObject* go = FirstInTree(*scene->roots_[i], includeInactive, match)) return go;
    for (std::size_t i = 0; i < persistent_->roots_.size(); ++i)
      if (GameObject* go = FirstInTree(*persistent_->roots_[i], includeInactive, match)) return go;
    return nullptr;
  }
  template <class F> void Walk(bool includeInactive, F&& visit) const {
    for (auto& scene : scenes_)
      for (std::size_t i = 0; i < scene->roots_.size(); ++i) WalkTree(*scene->roots_[i], includeInactive, visit);
    for (std::size_t i = 0; i < persistent_->roots_.size(); ++i)
      WalkTree(*persistent_->roots_[i], includeInactive, visit);
  }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;               // null for LoadScene
    std::future<std::shared_ptr<PreparedScene>> job;  // the background read (async loads)
    int frames = 0;                                   // frame ends seen (async loads)
  };

  void Register(Component& c);
  void Unregister(Component& c);
  void MakeLive(GameObject& root, Scene* scene);
  void RefreshActivation(GameObject& object);
  void Activate(GameObject& object);
  void Deactivate(GameObject& object);
  void StartPending();
  // The components whose class has the hook (Component::updateHooks), in the order they joined;
  // an empty slot is one that left (tidied away at a frame's end).
  static constexpr int kFixedUpdateList = 0, kUpdateList = 1, kLateUpdateList = 2, kHookLists = 3;
  struct HookList {
    std::vector<Component*> items;
    std::size_t holes = 0;
  };
  void RunUpdate(int list, void (Component::*hook)());
  void FlushDestroys();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  void ProgressLoads();
  bool ReadIsIn(PendingLoad& load);
  std::shared_ptr<PreparedScene> Prepare(const std::string& name) const;
  void BuildLoadedScene(const std::string& name, LoadSceneMode mode,
                        const std::shared_ptr<PreparedScene>& prepared);
  std::unique_ptr<GameObject> DetachFromOwner(GameObject& object);
  template <class F> static void WalkTree(GameObject& go, bool includeInactive, F& visit) {
    if (go.destroyPending_) return;
    if (!includeInactive && !go.activeInHierarchy_) return;
    visit(go);
    for (std::size_t i = 0; i < go.children_.size(); ++i) WalkTree(*go.children_[i], includeInactive, visit);
  }
  template <class F> static GameObject* FirstInTree(GameObject& go, bool includeInactive, F& match) {
    if (go.destroyPending_) return nullptr;
    if (!includeInactive && !go.activeInHierarchy_) return nullptr;
    if (match(go)) return &go;
    for (std::size_t i = 0; i < go.children_.size(); ++i)
      if (GameObject* found = FirstInTree(*go.children_[i], includeInactive, match)) return found;
    return nullptr;
  }
  // The T components a walk finds (as T*), freshly walked.
  template <class T> void WalkFor(bool includeInactive, std::vector<void*>& out) const {
    Walk(includeInactive, [&out](GameObject& go) {
      for (auto& c : go.components_)
        if (!c->destroying_)
          if (auto* t = ComponentCast<T>(c.get())) out.push_back(static_cast<void*>(t));
    });
  }
  // The kept list for T, walked again when something has changed since it was made that can
  // alter what a walk finds of a class that may cast to T (GameObject::classVersion). A list is
  // only ever read as it was made: every change that could free or hide what it points to moves
  // the version of the class of what it points to first.
  struct FoundList {
    std::uint64_t version = 0;  // GameObject::graphVersion() when walked; 0: never
    std::vector<void*> items;
    // The component classes (Component::classId) that cast to T or were never asked about, of
    // the first `sorted` classes; the others can't change the answer.
    std::vector<int> watched;
    int sorted = 0;
  };
  template <class T> bool StillCurrent(FoundList& list) const {
    if (list.version == 0 || GameObject::wholeGraphVersion() > list.version) return false;
    if (GameObject::graphVersion() == list.version) return true;  // nothing changed at all
    for (const int count = Component::classCount(); list.sorted < count; ++list.sorted)
      if (list.sorted >= detail::kCastTableSize ||
          detail::castTable<T>[list.sorted].load(std::memory_order_relaxed) != 2)
        list.watched.push_back(list.sorted);
    for (int id : list.watched)
      if (GameObject::classVersion(id) > list.version) return false;
    return true;
  }
  template <class T> const std::vector<void*>& Found(bool includeInactive) const {
    static const std::size_t slot = NextFoundSlot();
    if (found_.size() <= slot) found_.resize(slot + 1);
    FoundList& list = found_[slot][includeInactive ? 1 : 0];
    if (!StillCurrent<T>(list)) {
      list.items.clear();
      WalkFor<T>(includeInactive, list.items);
      list.version = GameObject::graphVersion();
      list.watched.clear();
      list.sorted = 0;  // the walk has settled the classes it met
    }
#ifndef NDEBUG
    else {
      // Debug builds check every kept answer against a fresh walk: a missed change would be a
      // dangling pointer in a release build.
      std::vector<void*> fresh;
      WalkFor<T>(includeInactive, fresh);
      if (fresh != list.items) FoundListStale(typeid(T).name());
    }
#endif
    return list.items;
  }
  [[noreturn]] static void FoundListStale(const char* type);
  static std::size_t NextFoundSlot();  // a slot in found_ for each T asked about
  mutable std::vector<std::array<FoundList, 2>> found_;
  struct TagFound {
    std::string tag;
    GameObject* found = nullptr;
    std::uint64_t version = 0;  // GameObject::graphVersion() when walked
  };
  mutable std::vector<TagFound> tagFound_;

  FrameTime time_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::vector<std::pair<int, EngineModule*>> modules_;
  std::vector<std::unique_ptr<EngineModule>> ownedModules_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  int nextSceneHandle_ = 1;
  SceneSource sceneSource_;
  SceneCatalogue sceneCatalogue_;
  int loadFrames_ = 0;  // 0: paced by the worker
  std::vector<std::pair<std::string, std::function<void(Scene&)>>> codeScenes_;
  HookList hookLists_[kHookLists];
  std::vector<Component*> unstarted_;
  bool startsMayBeReady_ = false;  // see StartPending
  std::vector<Ref<GameObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  std::vector<PendingLoad> loads_;
  std::vector<std::pair<Ref<GameObject>, double>> timedDestroys_;
  Scene* buildTarget_ = nullptr;  // where GameObject::Create puts roots while a scene is built
  Engine* previous_ = nullptr;
  FrameProfile* profile_ = nullptr;
};

// Shorthands for the running engine.
inline GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                               bool keepWorldPosition = false) {
  return Engine::Current().Instantiate(original, parent, keepWorldPosition);
}
inline void Destroy(GameObject& object) { Engine::Current().Destroy(object); }
inline void Destroy(Component& component) { Engine::Current().Destroy(component); }
template <class T> T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace murkwell
