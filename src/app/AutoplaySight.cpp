#include "app/AutoplaySight.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "creatures/BossBomb.h"
#include "creatures/BossController.h"
#include "creatures/Fish.h"
#include "creatures/FishSafeArea.h"
#include "creatures/Item.h"
#include "creatures/JellyFish.h"
#include "creatures/MermaidMove.h"
#include "creatures/PearlController.h"
#include "creatures/PelicanController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "play/GameManager.h"
#include "ui/ButtonsController.h"
#include "ui/SelectManager.h"

namespace murkwell {
namespace sight {
namespace {

template <class T> std::uint32_t BitIf(Component* c) { return dynamic_cast<T*>(c) ? Bit<T>() : 0u; }

std::uint32_t Classify(Component* c) {
  return BitIf<Fish>(c) | BitIf<Item>(c) | BitIf<PelicanController>(c) | BitIf<PearlController>(c) |
         BitIf<JellyFish>(c) | BitIf<BossController>(c) | BitIf<BossBomb>(c) | BitIf<MermaidMove>(c) |
         BitIf<GameManager>(c) | BitIf<ButtonsController>(c) | BitIf<Button>(c) | BitIf<SelectManager>(c) |
         BitIf<FishSafeArea>(c);
}

// The kinds of each component class seen so far, by Component::classId (kUnknownClass for the
// ones not seen yet). The game has a few hundred component classes at most.
class KindTable {
 public:
  std::uint32_t Find(const Component& c) {
    const auto id = static_cast<std::size_t>(c.classId());
    if (id < kinds_.size() && kinds_[id] != kUnknownClass) return kinds_[id];
    return Add(id, Classify(const_cast<Component*>(&c)));
  }
  std::uint32_t Known(int classId) const {
    const auto id = static_cast<std::size_t>(classId);
    return id < kinds_.size() ? kinds_[id] : kUnknownClass;
  }

 private:
  std::uint32_t Add(std::size_t id, std::uint32_t kinds) {
    if (id >= kinds_.size()) kinds_.resize(std::max<std::size_t>(id + 1, kinds_.size() * 2), kUnknownClass);
    kinds_[id] = kinds;
    return kinds;
  }
  std::vector<std::uint32_t> kinds_ = std::vector<std::uint32_t>(256, kUnknownClass);
};

KindTable& Table() {
  thread_local KindTable table;
  return table;
}

}  // namespace

std::uint32_t KindsOf(const Component& component) { return Table().Find(component); }
std::uint32_t KindsOfClass(int classId) { return Table().Known(classId); }

}  // namespace sight

namespace {

// Pushes c onto the list of kind I of lists (c is known to be one).
template <std::size_t I, class Lists> void PushAs(Lists& lists, Component* c) {
  using T = std::remove_pointer_t<typename std::tuple_element_t<I, Lists>::value_type>;
  static_assert(static_cast<std::size_t>(sight::KindOf<T>::value) == I, "the lists follow Kind's order");
  std::get<I>(lists).push_back(static_cast<T*>(c));
}

template <class Lists, std::size_t... I>
void PushKinds(Lists& lists, Component* c, std::uint32_t kinds, std::index_sequence<I...>) {
  ((kinds & (1u << I) ? PushAs<I>(lists, c) : void()), ...);
}

}  // namespace

namespace {

// Appends to the lists of the kinds in `kinds` what a walk of the engine's scenes finds.
template <class Lists> void WalkInto(const Engine& engine, Lists& lists, std::uint32_t kinds) {
  constexpr std::size_t kLists = std::tuple_size_v<Lists>;
  sight::KindTable& table = sight::Table();  // once, not once a component (a thread_local)
  engine.Walk(false, [&lists, &table, kinds](GameObject& go) {
    for (const auto& c : go.components()) {
      if (c->IsDestroyed()) continue;
      const std::uint32_t found = table.Find(*c) & kinds;
      if (found) PushKinds(lists, c.get(), found, std::make_index_sequence<kLists>{});
    }
  });
}

// Empties list, then (fromEngine) copies the engine's kept answer into it.
template <class T> void FillList(const Engine& engine, std::vector<T*>& list, bool fromEngine) {
  list.clear();
  if (fromEngine)
    for (T* t : engine.ObjectsOfTypeInPlace<T>()) list.push_back(t);
}

#ifndef NDEBUG
[[noreturn]] void KeptListStale(std::size_t kind) {
  Log::Error("AutoplaySight: the kept list of kind " + std::to_string(kind) + " no longer matches the scenes");
  std::abort();
}
#endif

}  // namespace

bool AutoplaySight::StillCurrent(std::size_t k) {
  const std::uint64_t version = version_[k];
  if (version == 0 || GameObject::wholeGraphVersion() > version) return false;
  const sight::KindTable& table = sight::Table();
  std::vector<int>& watched = watched_[k];
  for (const int count = Component::classCount(); watchedUpTo_[k] < count; ++watchedUpTo_[k])
    if (table.Known(watchedUpTo_[k]) & (1u << k)) watched.push_back(watchedUpTo_[k]);  // unknown has every bit
  for (int id : watched)
    if (GameObject::classVersion(id) > version) return false;
  return true;
}

void AutoplaySight::Refresh() {
  const Engine& engine = Engine::Current();
  const std::uint64_t now = GameObject::graphVersion();
  if (engine_ != &engine) {
    version_.fill(0);  // another engine: nothing kept holds
    engine_ = &engine;
  } else if (checked_ == now) {
    return;
  }
  std::uint32_t stale = 0;
  for (std::size_t k = 0; k < kLists; ++k)
    if (!StillCurrent(k)) stale |= 1u << k;
#ifndef NDEBUG
  // Debug builds check every kept list against a fresh walk: a missed change would leave the bot
  // a dangling pointer in a release build.
  if (stale != (1u << kLists) - 1) {
    decltype(lists_) fresh;
    WalkInto(engine, fresh, ~stale & ((1u << kLists) - 1));
    std::size_t k = 0;
    std::apply([&](auto&... list) {
      ((!(stale & (1u << k)) && list != std::get<std::decay_t<decltype(list)>>(fresh)
            ? KeptListStale(k)
            : void(),
        ++k),
       ...);
    }, lists_);
  }
#endif
  if (stale) {
    // The game asks the engine for its fish itself every frame, so the fish come from the
    // engine's kept list (one walk for both; the same walk, so the same answer). The rest in one
    // walk here.
    const std::uint32_t shared = stale & sight::Bit<Fish>();
    std::apply([&engine, stale, shared](auto&... list) {
      std::size_t k = 0;
      ((stale & (1u << k) ? FillList(engine, list, (shared & (1u << k)) != 0) : void(), ++k), ...);
    }, lists_);
    if (stale & ~shared) WalkInto(engine, lists_, stale & ~shared);
    for (std::size_t k = 0; k < kLists; ++k)
      if (stale & (1u << k)) {
        version_[k] = now;
        watched_[k].clear();
        watchedUpTo_[k] = 0;  // the walk has settled the classes it met
      }
  }
  checked_ = now;
}

}  // namespace murkwell
