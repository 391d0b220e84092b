/*
 * Builds scene objects, attaches their components and records scene changes as serial numbers, so
 * that a search can tell by comparing numbers whether an earlier result still holds. Each change
 * takes the next value of one shared counter and stamps it on the component classes and tag
 * buckets concerned. Objects outside every scene stamp nothing.
 */
#include "platform/GameObject.h"

#include "platform/Engine.h"

namespace murkwell {

// The Transform goes straight into components_ instead of through Attach, so componentsVersion
// stays 0. transform_ is a plain pointer to it; components_ owns it.
GameObject::GameObject(std::string name) : name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  t->owner_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Children first, then components; nothing here calls back into the game. An object a walk can
  // reach is taken out (DestroyNow) before it is freed; one freed otherwise counts as a change
  // of everything.
  if (live_) GraphChanged();
  children_.clear();
  components_.clear();
}

void GameObject::ClassChanged(int classId) {
  const std::uint64_t serial = ++graphSerial_;
  const auto id = static_cast<std::size_t>(classId);
  // The table grows to the highest class number stamped so far; classVersion answers 0 for a class
  // past its end.
  if (id >= classSerials_.size()) classSerials_.resize(id + 1, 0);
  classSerials_[id] = serial;
}

void GameObject::SetTag(std::string tag) {
  if (tag != tag_) {
    const std::size_t bucket = TagBucket(tag);
    // Both buckets are stamped, as the old tag loses an object and the new one gains it. This must
    // come before tagBucket_ is overwritten.
    if (InScene()) {
      const std::uint64_t serial = ++graphSerial_;
      tagSerials_[tagBucket_] = serial;
      tagSerials_[bucket] = serial;
    }
    tagBucket_ = bucket;
    tag_ = std::move(tag);
  }
  // Moves even when the tag is set to the value it already has, unlike the graph serial.
  tagVersion_ = ++tagSerial_;
}

void GameObject::OwnComponentsChanged() {
  if (!InScene()) return;
  const std::uint64_t serial = ++graphSerial_;
  tagSerials_[tagBucket_] = serial;
  for (auto& c : components_) {
    const auto id = static_cast<std::size_t>(c->classId());
    if (id >= classSerials_.size()) classSerials_.resize(id + 1, 0);
    classSerials_[id] = serial;
  }
}

void GameObject::TreeChanged() {
  // InScene climbs from this object to its root, so a departing subtree must be marked while it
  // still hangs in the scene.
  if (!InScene()) return;
  const std::uint64_t serial = ++graphSerial_;
  auto mark = [serial](auto& self, const GameObject& go) -> void {
    tagSerials_[go.tagBucket_] = serial;
    for (auto& c : go.components_) {
      const auto id = static_cast<std::size_t>(c->classId());
      if (id >= classSerials_.size()) classSerials_.resize(id + 1, 0);
      classSerials_[id] = serial;
    }
    for (auto& child : go.children_) self(self, *child);
  };
  mark(mark, *this);
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
  Engine& engine = Engine::Current();
  return engine.Adopt(std::move(go), parent, engine.buildTarget_);
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
  return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

Scene* GameObject::scene() const {
  const GameObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->scene_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // An object that isn't live only keeps the flag.
  if (live_) Engine::Current().RefreshActivation(*this);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component& ref = *component;
  Attach(std::move(component));
  return ref;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  const int classId = raw->classId();  // numbered while its class is surely the whole object's
  components_.push_back(std::move(c));
  // Stamped before Awake runs, so a lookup made from inside Awake already sees a new version.
  ComponentsChanged(classId);
  if (!live_) return;
  Engine& engine = Engine::Current();
  engine.Register(*raw);
  if (activeInHierarchy_) {
    raw->awoken_ = true;
    raw->Awake();
    // Awake may have deactivated the object, or disabled or destroyed the component, so everything
    // is tested again. enabledCalled_ keeps OnEnable from running twice if it was already called
    // during Awake.
    if (activeInHierarchy_ && raw->enabled_ && !raw->enabledCalled_ && !raw->destroying_) {
      raw->enabledCalled_ = true;
      raw->OnEnable();
    }
  }
}

GameObject* GameObject::Find(std::string_view name) { return Engine::Current().FindByName(name); }

GameObject* GameObject::FindWithTag(std::string_view tag) {
  return Engine::Current().FindWithTag(tag);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  Engine::Current().Walk(false, [&](GameObject& go) {
    if (go.CompareTag(tag)) out.push_back(&go);
  });
  return out;
}

}  // namespace murkwell
