#pragma once
// Multicast handler lists. Handlers are added with an optional owner key and removed by the id
// Add returned or by owner. Raising is safe while handlers add or remove themselves: a handler
// added during a raise is first called on the next raise, a handler removed during a raise is
// not called any more.

#include <functional>
#include <memory>
#include <vector>

namespace murkwell {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  // A copied event starts empty: handlers belong to the object that subscribed them.
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  int Add(Handler handler, const void* owner = nullptr) {
    auto entry = std::make_shared<Entry>(Entry{nextId_++, owner, std::move(handler), true});
    entries_.push_back(entry);
    return entry->id;
  }
  void Remove(int id) {
    Erase([id](const Entry& e) { return e.id == id; });
  }
  void RemoveOwner(const void* owner) {
    if (owner) Erase([owner](const Entry& e) { return e.owner == owner; });
  }
  void Clear() {
    Erase([](const Entry&) { return true; });
  }
  bool Empty() const { return entries_.empty(); }
  std::size_t Count() const { return entries_.size(); }

  void operator()(Args... args) const { Invoke(args...); }
  void Invoke(Args... args) const {
    auto snapshot = entries_;
    for (auto& entry : snapshot)
      if (entry->live) entry->handler(args...);
  }

 private:
  struct Entry {
    int id;
    const void* owner;
    Handler handler;
    bool live;
  };
  template <class Pred>
  void Erase(Pred pred) {
    for (auto& e : entries_)
      if (pred(*e)) e->live = false;
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return !e->live; });
  }
  std::vector<std::shared_ptr<Entry>> entries_;
  int nextId_ = 1;
};

// An event that always starts out holding one handler that does nothing (a copy starts the same
// way), so raising it never needs a check.
template <class... Args>
class QuietEvent : public Event<Args...> {
 public:
  QuietEvent() { this->Add([](Args...) {}); }
  QuietEvent(const QuietEvent&) : QuietEvent() {}
  QuietEvent& operator=(const QuietEvent&) { return *this; }
};

}  // namespace murkwell
