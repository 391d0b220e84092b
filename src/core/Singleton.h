#pragma once
// The three ways of reaching a unique object:
//   Singleton<T>          persistent, found or created on first use (under a lock)
//   SingletonBehaviour<T> one per scene, found on first use and initialised once (Init)
//   BehaviourConfig<T>    found by name, or made from the template "AutoInstantiate/<T>"
// A concrete class names itself:  class SoundManager : public ComponentOf<SoundManager, Singleton<SoundManager>>

#include <mutex>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace murkwell {

// A component with a one-time initialisation, run by InitIfNeeded.
class BehaviourWithInit : public Component {
 public:
  virtual void Init() {}
  void InitIfNeeded() {
    if (_isInitialized) return;
    Init();
    _isInitialized = true;
  }
  bool IsInitialized() const { return _isInitialized; }

 private:
  bool _isInitialized = false;
};

template <class T>
class Singleton : public Component {
 public:
  static T* Instance() {
    std::lock_guard guard(_lock);
    if (_instance) return _instance.get();

    auto found = FindObjectsOfType<T>();
    _instance = found.empty() ? nullptr : found.front();
    if (found.size() > 1) {
      Log::Warning(
          "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
          "Reopening the scene might fix it.");
      return _instance.get();
    }
    if (!_instance) {
      GameObject& holder = GameObject::Create(T::kTypeName);
      T& created = holder.AddComponent<T>();
      _instance = &created;
      Engine::Current().DontDestroyOnLoad(holder);
      Log::Info(std::string("[Singleton] An instance of ") + T::kTypeName + " is needed in the scene, so '" +
                holder.name() + " (GameObject)' was created to survive scene changes.");
    } else {
      Log::Info("[Singleton] Using instance already created: " + _instance->gameObject().name());
    }
    return _instance.get();
  }

  // Whether an instance exists right now, without finding or creating one.
  static bool HasInstance() { return static_cast<bool>(_instance); }

  void OnDestroy() override { Log::Info("Destroyed singleton: " + gameObject().name()); }

 private:
  static inline std::recursive_mutex _lock;
  static inline Ref<T> _instance;
};

template <class T>
class SingletonBehaviour : public BehaviourWithInit {
 public:
  static T* Instance() {
    if (_instance) return _instance.get();
    _instance = FindObjectOfType<T>();
    if (!_instance) {
      Log::Error(std::string(T::kTypeName) + " is nothing");
      return nullptr;
    }
    _instance->InitIfNeeded();
    return _instance.get();
  }

  // The instance when there is one, else nullptr without a word: for callers that also run where
  // none is expected (a fish's mouth on the title screen asking for the stage).
  static T* InstanceIfAny() {
    if (!_instance && !FindObjectOfType<T>()) return nullptr;
    return Instance();
  }

  void Awake() override {
    if (Instance() != static_cast<T*>(this)) Log::Error(std::string(T::kTypeName) + " is duplicated");
  }

 private:
  static inline Ref<T> _instance;
};

// Loads "AutoInstantiate/<name>"; nullptr (after logging) when it is missing.
GameObject* InstantiateAutoTemplate(const char* typeName);

template <class T>
class BehaviourConfig : public Component {
 public:
  static T* Instance() {
    if (_instance) return _instance.get();
    GameObject* holder = GameObject::Find(T::kTypeName);
    if (!holder) holder = InstantiateAutoTemplate(T::kTypeName);
    if (!holder) return nullptr;
    _instance = holder->GetComponent<T>();
    return _instance.get();
  }

 private:
  static inline Ref<T> _instance;
};

}  // namespace murkwell
