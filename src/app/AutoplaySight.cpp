#include "app/AutoplaySight.h"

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

// Classes seen so far and their kinds: open addressing on the type_info's address, kept at most
// half full. The game has a few hundred component classes at most.
class KindTable {
 public:
  std::uint32_t Find(Component* c) {
    const std::type_info* type = &typeid(*c);
    for (std::size_t i = Hash(type) & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.type == type) return s.kinds;
      if (!s.type) return Add(type, Classify(c));
    }
  }

 private:
  struct Slot {
    const std::type_info* type = nullptr;
    std::uint32_t kinds = 0;
  };
  static std::size_t Hash(const std::type_info* type) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ull >> 40);
  }
  std::uint32_t Add(const std::type_info* type, std::uint32_t kinds) {
    if ((count_ + 1) * 2 > slots_.size()) {
      std::vector<Slot> old(slots_.size() * 2);
      old.swap(slots_);
      mask_ = slots_.size() - 1;
      count_ = 0;
      for (const Slot& s : old)
        if (s.type) Put(s.type, s.kinds);
    }
    Put(type, kinds);
    return kinds;
  }
  void Put(const std::type_info* type, std::uint32_t kinds) {
    std::size_t i = Hash(type) & mask_;
    while (slots_[i].type) i = (i + 1) & mask_;
    slots_[i] = {type, kinds};
    ++count_;
  }
  std::vector<Slot> slots_ = std::vector<Slot>(256);
  std::size_t mask_ = 255;
  std::size_t count_ = 0;
};

KindTable& Table() {
  thread_local KindTable table;
  return table;
}

}  // namespace

std::uint32_t KindsOf(const Component& component) { return Table().Find(const_cast<Component*>(&component)); }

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

void AutoplaySight::Refresh() {
  const Engine& engine = Engine::Current();
  const std::uint64_t version = GameObject::graphVersion();
  if (walked_ && engine_ == &engine && version_ == version) return;
  using Lists = decltype(lists_);
  constexpr std::size_t kLists = std::tuple_size_v<Lists>;
  std::apply([](auto&... list) { (list.clear(), ...); }, lists_);
  constexpr std::uint32_t kListed = (1u << kLists) - 1;
  sight::KindTable& table = sight::Table();  // once, not once a component (a thread_local)
  engine.Walk(false, [this, &table](GameObject& go) {
    for (const auto& c : go.components()) {
      if (c->IsDestroyed()) continue;
      const std::uint32_t kinds = table.Find(c.get()) & kListed;
      if (kinds) PushKinds(lists_, c.get(), kinds, std::make_index_sequence<kLists>{});
    }
  });
  engine_ = &engine;
  version_ = version;
  walked_ = true;
}

}  // namespace murkwell
