#pragma once
// What the autoplay bot looks at: the components of the dozen kinds it asks about (fish, items,
// pelicans, shells, jellyfish, the boss and its bombs, the mermaid, the game manager, the power-up
// buttons, buttons, the stage select). Each list holds what FindObjectsOfType<T>() would answer,
// in the same order (the same walk: active objects, depth first, an object's components in the
// order they were added, none marked for destruction).
//
// A list is kept until something changes that can alter what a walk finds of a component class
// of its kind (GameObject::classVersion), as the engine keeps its own: a bubble popping or a
// sprite turning doesn't touch the fish list. When some lists are stale one walk fills those
// again together (the fish are copied from the engine's own kept list, which the game keeps
// fresh anyway); the others keep what they hold.
//
// A component's kinds are worked out once for its class (dynamic_cast, as ComponentCast does) and
// kept in a table by Component::classId, so the walk looks each component up once rather than once
// a kind, and the per-fish questions (a safe area among its children, a pelican on it) take one
// load.

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace murkwell {

class BossBomb;
class BossController;
class Button;
class ButtonsController;
class Engine;
class Fish;
class FishSafeArea;
class GameManager;
class Item;
class JellyFish;
class MermaidMove;
class PearlController;
class PelicanController;
class SelectManager;

namespace sight {

enum class Kind : std::uint8_t {
  Fish, Item, Pelican, Pearl, Jelly, Boss, Bomb, Mermaid, Manager, PowerButtons, Button, Select,
  SafeArea,
  Count
};
constexpr std::size_t kKinds = static_cast<std::size_t>(Kind::Count);

template <class T> struct KindOf;
template <> struct KindOf<Fish> { static constexpr Kind value = Kind::Fish; };
template <> struct KindOf<Item> { static constexpr Kind value = Kind::Item; };
template <> struct KindOf<PelicanController> { static constexpr Kind value = Kind::Pelican; };
template <> struct KindOf<PearlController> { static constexpr Kind value = Kind::Pearl; };
template <> struct KindOf<JellyFish> { static constexpr Kind value = Kind::Jelly; };
template <> struct KindOf<BossController> { static constexpr Kind value = Kind::Boss; };
template <> struct KindOf<BossBomb> { static constexpr Kind value = Kind::Bomb; };
template <> struct KindOf<MermaidMove> { static constexpr Kind value = Kind::Mermaid; };
template <> struct KindOf<GameManager> { static constexpr Kind value = Kind::Manager; };
template <> struct KindOf<ButtonsController> { static constexpr Kind value = Kind::PowerButtons; };
template <> struct KindOf<Button> { static constexpr Kind value = Kind::Button; };
template <> struct KindOf<SelectManager> { static constexpr Kind value = Kind::Select; };
template <> struct KindOf<FishSafeArea> { static constexpr Kind value = Kind::SafeArea; };

template <class T> constexpr std::uint32_t Bit() { return 1u << static_cast<unsigned>(KindOf<T>::value); }

// The kinds a component of this class is (a bit per Kind).
std::uint32_t KindsOf(const Component& component);
// The kinds of the class with that Component::classId, or kUnknownClass when no component of
// that class has been asked about yet (it may be any kind).
constexpr std::uint32_t kUnknownClass = ~0u;
std::uint32_t KindsOfClass(int classId);

// component as T when it is one (what dynamic_cast<T*> answers).
template <class T> T* As(Component* component) {
  static_assert(std::is_base_of_v<Component, T>);
  return (KindsOf(*component) & Bit<T>()) ? static_cast<T*>(component) : nullptr;
}

// GameObject::GetComponent<T> and GetComponentInChildren<T>, answered from the kinds table.
template <class T> T* Get(const GameObject& object) {
  for (const auto& c : object.components())
    if (!c->IsDestroyed())
      if (T* t = As<T>(c.get())) return t;
  return nullptr;
}
template <class T> T* GetInChildren(const GameObject& object, bool includeInactive) {
  if (!includeInactive && !object.activeInHierarchy()) return nullptr;
  if (T* t = Get<T>(object)) return t;
  for (const auto& child : object.children())
    if (!child->IsDestroyed())
      if (T* t = GetInChildren<T>(*child, includeInactive)) return t;
  return nullptr;
}

}  // namespace sight

class AutoplaySight {
 public:
  // FindObjectsOfType<T>() of the current engine, walked again only after something changed that
  // can alter what a walk finds of a class of T's kind.
  template <class T> const std::vector<T*>& All() {
    Refresh();
    return std::get<std::vector<T*>>(lists_);
  }
  // FindObjectOfType<T>().
  template <class T> T* First() {
    const std::vector<T*>& all = All<T>();
    return all.empty() ? nullptr : all.front();
  }

 private:
  // The lists count kinds from 0 in Kind's order; the safe areas, last, have none.
  static constexpr std::size_t kLists = sight::kKinds - 1;
  void Refresh();
  // Whether list k still answers what a walk would (nothing relevant to its kind changed).
  bool StillCurrent(std::size_t k);

  const Engine* engine_ = nullptr;
  std::uint64_t checked_ = 0;  // graphVersion() when every list was last known current; 0: never
  // Per list: graphVersion() when last walked (0: never), and the component classes that may be
  // of its kind (of it or not yet known) among the first watchedUpTo_ classes; the others can't
  // change its answer.
  std::array<std::uint64_t, kLists> version_{};
  std::array<std::vector<int>, kLists> watched_;
  std::array<int, kLists> watchedUpTo_{};
  // One list a kind but the safe areas (asked of a fish's children only), in Kind's order.
  std::tuple<std::vector<Fish*>, std::vector<Item*>, std::vector<PelicanController*>, std::vector<PearlController*>,
             std::vector<JellyFish*>, std::vector<BossController*>, std::vector<BossBomb*>, std::vector<MermaidMove*>,
             std::vector<GameManager*>, std::vector<ButtonsController*>, std::vector<Button*>, std::vector<SelectManager*>>
      lists_;
  static_assert(std::tuple_size_v<decltype(lists_)> == kLists);
};

}  // namespace murkwell
