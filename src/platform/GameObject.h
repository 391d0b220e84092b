#pragma once
// A scene object: name, tag, layer, activation, a Transform, components and ordered children.
// A scene owns its root objects; an object owns its components and its children. Everyone else
// holds Ref<T>.

#include <array>
#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"

namespace murkwell {

class Scene;
class Engine;

namespace detail {
// Per target class T: for each component class number (Component::classId), 0 while not yet asked,
// 1 when a component of that class casts to T, 2 when it doesn't. Classes past the table's end
// (far more than the game has) are cast each time.
inline constexpr int kCastTableSize = 1024;
template <class T> inline std::atomic<std::uint8_t> castTable[kCastTableSize];
}  // namespace detail

namespace detail {
// The first cast of a component class to T (or of a class past the table): dynamic_cast, with
// the answer noted in castTable<T>. Kept out of line so the table read inlines.
template <class T> [[gnu::noinline]] T* ComponentCastSlow(Component* component) {
  T* cast = dynamic_cast<T*>(component);
  const int id = component->classId();
  if (id < kCastTableSize) castTable<T>[id].store(cast ? 1 : 2, std::memory_order_relaxed);
  return cast;
}
}  // namespace detail

// dynamic_cast<T*>(component), with whether it succeeds remembered per component class: most casts
// in a lookup fail, and a failing dynamic_cast walks the class tree comparing type names, where
// this is one load from a flat table. (Whether the cast succeeds depends on the class alone.)
template <class T> T* ComponentCast(Component* component) {
  if constexpr (std::is_same_v<T, Component>) {
    return component;
  } else {
    const int id = component->classId();
    if (id < detail::kCastTableSize) {
      const std::uint8_t state = detail::castTable<T>[id].load(std::memory_order_relaxed);
      if (state == 2) return nullptr;
      // A T derived from Component is reached by a plain downcast once it is known to be one; an
      // interface beside Component (DrawSource, TouchHandler, PointerTarget) is a side cast and
      // always goes through dynamic_cast.
      if constexpr (std::is_base_of_v<Component, T>)
        if (state == 1) return static_cast<T*>(component);
    }
    return detail::ComponentCastSlow<T>(component);  // first asked, or a side cast beside Component
  }
}

class GameObject final : public Object {
 public:
  // A new object in the active scene, or under `parent`.
  static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
  // An object outside every scene (a template); it is never active and its components never run.
  static std::unique_ptr<GameObject> CreateDetached(std::string name = "GameObject");

  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  // Changes whenever the tag is set; no two objects share a value other than 0 (an object whose
  // tag was never set, "Untagged").
  std::uint64_t tagVersion() const { return tagVersion_; }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  Scene* scene() const;
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  bool IsDestroyed() const { return destroyPending_; }  // Destroy was called; gone at the frame's end

  // --- components ------------------------------------------------------------------
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  Component& AddComponent(std::unique_ptr<Component> component);  // by a registry factory

  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroying_)
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroying_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth first; inactive ones only when asked.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_)
      if (!child->destroyPending_)
        if (auto* t = child->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then its parents.
  template <class T> T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Changes whenever a component is added to this object, marked for destruction or removed; no
  // two objects share a value other than 0 (an object that never had a component added).
  std::uint64_t componentsVersion() const { return componentsVersion_; }

  // Changes whenever anything changes that can alter what a walk over the scenes' objects finds
  // (Engine::FindObjectsOfType): an object joining or leaving a scene or a parent, a new sibling
  // order, an object marked for destruction, activeInHierarchy turning, a component added,
  // marked for destruction or removed, a scene made or unloaded. One count for every engine.
  // Changes to objects outside every scene (templates, copies not yet placed) don't count.
  static std::uint64_t graphVersion() { return graphSerial_; }
  // The graphVersion of the last change that can alter what a walk finds of components of one
  // class (Component::classId): a change to an object counts for the classes of the components
  // on it and, where the change hides, shows or moves its descendants too, on them. A change
  // that may touch any class (a scene made or unloaded) counts for all: wholeGraphVersion.
  static std::uint64_t classVersion(int classId) {
    return static_cast<std::size_t>(classId) < classSerials_.size() ? classSerials_[static_cast<std::size_t>(classId)] : 0;
  }
  static std::uint64_t wholeGraphVersion() { return wholeSerial_; }
  // The same for what FindWithTag finds of a tag: moves when an object with a tag of the same
  // bucket (TagBucket) joins, leaves, moves, turns active or inactive, or takes or loses the tag.
  static constexpr std::size_t kTagBuckets = 64;
  static std::size_t TagBucket(std::string_view tag) { return std::hash<std::string_view>{}(tag) % kTagBuckets; }
  static std::uint64_t tagFindVersion(std::size_t bucket) { return tagSerials_[bucket]; }

  // --- finding across the loaded scenes (active objects only) ------------------------
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  explicit GameObject(std::string name);
  void Attach(std::unique_ptr<Component> c);
  template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (!c->destroying_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (auto& child : children_)
      if (!child->destroyPending_) child->template CollectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool live_ = false;  // part of a loaded scene (its components are registered with the engine)
  Transform* transform_ = nullptr;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // for root objects; children ask their root
  std::vector<std::unique_ptr<Component>> components_;
  std::uint64_t componentsVersion_ = 0;
  // A component of class `classId` was added to this object, marked or removed.
  void ComponentsChanged(int classId) {
    componentsVersion_ = ++componentsSerial_;
    if (InScene()) ClassChanged(classId);
  }
  // What a walk finds of this object's own components changed (its activeInHierarchy turned).
  void OwnComponentsChanged();
  // What a walk finds of this object and its descendants changed (joined, left, moved, hidden).
  void TreeChanged();
  // Part of a scene: its root is in one (everything else is invisible to a walk).
  bool InScene() const {
    const GameObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->scene_ != nullptr;
  }
  static void ClassChanged(int classId);
  // Anything may have changed (a scene made or unloaded, the engine going).
  static void GraphChanged() { wholeSerial_ = ++graphSerial_; }
  static inline std::uint64_t graphSerial_ = 1;
  static inline std::uint64_t wholeSerial_ = 1;
  static inline std::vector<std::uint64_t> classSerials_;
  static inline std::array<std::uint64_t, kTagBuckets> tagSerials_{};
  std::size_t tagBucket_ = TagBucket("Untagged");
  static inline std::uint64_t componentsSerial_ = 0;
  std::uint64_t tagVersion_ = 0;
  static inline std::uint64_t tagSerial_ = 0;
  std::vector<std::unique_ptr<GameObject>> children_;
};

// --- out-of-line templates that need GameObject ------------------------------------------

template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }

template <class T>
RefField FieldVisitor::MakeRefField(Ref<T>& r) {
  RefField f;
  f.type = &typeid(T);
  f.isComponent = std::is_base_of_v<Component, T>;
  f.slot = &r;
  f.get = [](void* slot) -> Object* { return static_cast<Ref<T>*>(slot)->get(); };
  f.set = [](void* slot, Object* object) -> bool {
    auto& ref = *static_cast<Ref<T>*>(slot);
    if (!object) {
      ref.reset();
      return true;
    }
    if (auto* t = dynamic_cast<T*>(object)) {
      ref = Ref<T>(t);
      return true;
    }
    if constexpr (std::is_base_of_v<Component, T>) {
      if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (auto* t = go->GetComponent<T>()) {
          ref = Ref<T>(t);
          return true;
        }
      }
    } else {
      if (auto* c = dynamic_cast<Component*>(object)) {
        if (auto* t = dynamic_cast<T*>(&c->gameObject())) {
          ref = Ref<T>(t);
          return true;
        }
      }
    }
    return false;
  };
  return f;
}

}  // namespace murkwell
