#pragma once
// A behaviour attached to a GameObject. The engine calls the lifecycle hooks:
//   Awake       once, when the object is first active
//   OnEnable    every time the component becomes active and enabled
//   Start       once, before the component's first Update
//   FixedUpdate every fixed step (0.02 s of scaled time)
//   Update, LateUpdate            every frame
//   OnTriggerEnter2D / Stay2D     trigger contacts of the object's own colliders
//   OnDisable   every time it stops being active and enabled
//   OnDestroy   once, when the object or component is destroyed (if Awake ran)

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Fields.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace murkwell {

class GameObject;
class Transform;
class Collider2D;

// Which partners a component's trigger handlers react to, by the tag of the partner's object.
// The physics world only pairs two areas when a handler on one side reacts to the other, and calls
// only the sides that do, so a component that names tags must ignore every other partner (return
// doing nothing). A component that names none hears every partner in the calls it handles; one
// that handles neither call hears nothing (ComponentOf works out which calls a class handles).
struct TriggerTags {
  bool anyTag = false;
  std::vector<std::string_view> tags;  // read at once; the strings need only outlive the call
};
struct TriggerInterest {
  TriggerTags enter, stay;
  static TriggerInterest Everything() { return {{true, {}}, {true, {}}}; }
  static TriggerInterest OnEnter(std::initializer_list<std::string_view> tags) { return {{false, tags}, {}}; }
  static TriggerInterest OnStay(std::initializer_list<std::string_view> tags) { return {{}, {false, tags}}; }
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool IsDestroyed() const { return destroying_; }  // Destroy was called; gone at the frame's end
  // A small number for the component's class (its most derived one), the same for every
  // component of that class, handed out in the order classes are first asked about.
  int classId() const { return classId_ >= 0 ? classId_ : AssignClassId(); }
  static int classCount();  // the numbers handed out so far: 0 .. classCount() - 1

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
  // Read by the physics world whenever the object's components change.
  virtual TriggerInterest triggerInterest() const { return TriggerInterest::Everything(); }
  // Which of FixedUpdate, Update and LateUpdate the class has (kFixedUpdateHook and friends): the
  // engine calls only those, and a component whose class has none costs the frame nothing. Read
  // once, when the component joins a scene. ComponentOf works it out; a class written without it
  // gets all three.
  static constexpr unsigned kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4;
  virtual unsigned updateHooks() const { return kFixedUpdateHook | kUpdateHook | kLateUpdateHook; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Authored fields, declared once (see Fields.h).
  virtual void DeclareFields(FieldVisitor& /*fields*/) {}
  // The registered type name ("Fish"); set by the type registry.
  virtual const char* TypeName() const = 0;
  // A fresh copy with the same field values, not attached to any object.
  virtual std::unique_ptr<Component> Clone() const = 0;

  // Routines run until they finish, are stopped, or this object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();  // delayed calls stay

  // Delayed calls. Invoke runs `action` once, after `seconds` of scaled time: in the routine pass
  // of the first later frame by which that much time has passed (0 or less: the next frame's).
  // A delayed call belongs to the component, not to its activity:
  //  - it survives the object being deactivated, and runs even while the object is inactive or
  //    the component disabled; Invoke itself works on an inactive object too;
  //  - it counts scaled time, so it stands still while the time scale is 0 and runs on after;
  //  - only CancelInvoke or destroying the component (or its object) drops it; a copy made by
  //    Instantiate starts with none of the original's.
  // The handle reads Running() while the call is pending.
  RoutineHandle Invoke(std::function<void()> action, float seconds);
  void CancelInvoke();                       // every pending call of this component
  void CancelInvoke(RoutineHandle& handle);  // one of them; the handle is reset
  bool IsInvoking() const;                   // any call of this component pending

  // Shorthands for the owning object's lookups.
  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable hasn't yet
  bool destroying_ = false;
  int AssignClassId() const;
  mutable int classId_ = -1;  // not copied: a copy may be of another class (asked again)
  int registryIndex_ = -1;  // registered with the engine (>= 0) or not (-1)
  int hookIndex_[3] = {-1, -1, -1};  // slots in the engine's FixedUpdate, Update, LateUpdate lists
};

// Declares TypeName and Clone for a component class:  class Fish : public ComponentOf<Fish> {...}
// Derived-of-derived classes use ComponentOf<BossController, Fish>.
template <class Self, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }
  const char* TypeName() const override { return Self::kTypeName; }
  // A call the class leaves to Component (it doesn't handle it) is heard from nobody.
  TriggerInterest triggerInterest() const override {
    using Handler = void (Component::*)(Collider2D&);
    TriggerInterest interest = Base::triggerInterest();
    if constexpr (std::is_same_v<decltype(&Self::OnTriggerEnter2D), Handler>) interest.enter = {};
    if constexpr (std::is_same_v<decltype(&Self::OnTriggerStay2D), Handler>) interest.stay = {};
    return interest;
  }
  // A hook still Component's own (the class and its bases left it alone) is never called.
  unsigned updateHooks() const override {
    using Hook = void (Component::*)();
    unsigned hooks = 0;
    if constexpr (!std::is_same_v<decltype(&Self::FixedUpdate), Hook>) hooks |= Component::kFixedUpdateHook;
    if constexpr (!std::is_same_v<decltype(&Self::Update), Hook>) hooks |= Component::kUpdateHook;
    if constexpr (!std::is_same_v<decltype(&Self::LateUpdate), Hook>) hooks |= Component::kLateUpdateHook;
    return hooks;
  }
};

}  // namespace murkwell
