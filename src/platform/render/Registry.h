#pragma once
// Front-end internal: lists of live things (cameras, draw sources, animators, pointer targets)
// kept per engine. Entries are added while a component is enabled and removed when it is disabled
// or destroyed, so the lists never hold a dead pointer.

#include <algorithm>
#include <vector>

#include "platform/Engine.h"

namespace murkwell::detail {

template <class T>
class Registry {
 public:
  void Add(T* item) {
    if (!Engine::HasCurrent()) return;
    Engine* engine = &Engine::Current();
    for (auto& e : entries_)
      if (e.item == item) {
        e.engine = engine;
        return;
      }
    entries_.push_back({engine, item});
  }
  void Remove(T* item) {
    std::erase_if(entries_, [item](const Entry& e) { return e.item == item; });
  }
  // The items of `engine` in the order they were added.
  std::vector<T*> Of(const Engine* engine) const {
    std::vector<T*> out;
    for (auto& e : entries_)
      if (e.engine == engine) out.push_back(e.item);
    return out;
  }
  std::vector<T*> OfCurrent() const {
    return Engine::HasCurrent() ? Of(&Engine::Current()) : std::vector<T*>{};
  }
  // OfCurrent without the copy, for a visit that adds and removes nothing.
  template <class F> void VisitCurrent(F&& visit) const {
    if (!Engine::HasCurrent()) return;
    const Engine* engine = &Engine::Current();
    for (auto& e : entries_)
      if (e.engine == engine) visit(e.item);
  }

 private:
  struct Entry {
    Engine* engine;
    T* item;
  };
  std::vector<Entry> entries_;
};

// Function-local statics so the lists exist before any static component registers.
template <class T>
Registry<T>& RegistryOf() {
  // Never destroyed: components held by process-wide caches may unregister during exit.
  static Registry<T>& registry = *new Registry<T>();
  return registry;
}

}  // namespace murkwell::detail
