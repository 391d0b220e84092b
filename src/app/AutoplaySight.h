#pragma once
// What the autoplay bot looks at: the components of the dozen kinds it asks about (fish, items,
// pelicans, shells, jellyfish, the boss and its bombs, the mermaid, the game manager, the power-up
// buttons, buttons, the stage select). Each list is what FindObjectsOfType<T>() answers, taken
// from the engine's kept list for T (walked again only when something changed for a class that
// may be a T, GameObject::classVersion) and copied again only after the scene graph moved, so
// asking many times a frame costs one comparison.
//
// The per-object questions (a safe area among a fish's children, a pelican on it, an item on a
// bomb) are GameObject's own lookups, which read ComponentCast's table.

#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace murkwell {

class BossBomb;
class BossController;
class Button;
class ButtonsController;
class Fish;
class GameManager;
class Item;
class JellyFish;
class MermaidMove;
class PearlController;
class PelicanController;
class SelectManager;

namespace sight {

// component as T when it is one (what dynamic_cast<T*> answers).
template <class T> T* As(Component* component) { return ComponentCast<T>(component); }
// GameObject::GetComponent<T> and GetComponentInChildren<T>.
template <class T> T* Get(const GameObject& object) { return object.GetComponent<T>(); }
template <class T> T* GetInChildren(const GameObject& object, bool includeInactive) {
  return object.GetComponentInChildren<T>(includeInactive);
}

}  // namespace sight

class AutoplaySight {
 public:
  // FindObjectsOfType<T>() of the current engine.
  template <class T> const std::vector<T*>& All() {
    Kept<T>& kept = std::get<Kept<T>>(lists_);
    const Engine& engine = Engine::Current();
    const std::uint64_t now = GameObject::graphVersion();
    if (kept.engine != &engine || kept.version != now) {
      kept.items.clear();
      for (T* t : engine.ObjectsOfTypeInPlace<T>()) kept.items.push_back(t);
      kept.engine = &engine;
      kept.version = now;
    }
    return kept.items;
  }
  // FindObjectOfType<T>().
  template <class T> T* First() {
    const std::vector<T*>& all = All<T>();
    return all.empty() ? nullptr : all.front();
  }

 private:
  template <class T> struct Kept {
    const Engine* engine = nullptr;
    std::uint64_t version = 0;  // GameObject::graphVersion() when copied
    std::vector<T*> items;
  };
  std::tuple<Kept<Fish>, Kept<Item>, Kept<PelicanController>, Kept<PearlController>, Kept<JellyFish>,
             Kept<BossController>, Kept<BossBomb>, Kept<MermaidMove>, Kept<GameManager>, Kept<ButtonsController>,
             Kept<Button>, Kept<SelectManager>>
      lists_;
};

}  // namespace murkwell
