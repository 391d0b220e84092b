#pragma once
// Base of everything that lives in a scene, and the weak reference that reads as empty once its
// object has been destroyed.

#include <memory>
#include <type_traits>

namespace murkwell {

class Object {
 public:
  Object() : life_(std::make_shared<Object*>(this)) {}
  // A copy is a new object with a life of its own.
  Object(const Object&) : life_(std::make_shared<Object*>(this)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  std::weak_ptr<Object*> LifeToken() const { return life_; }

 private:
  std::shared_ptr<Object*> life_;
};

// A weak reference to a GameObject or a component. `if (ref)` is the "still exists" test.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) { Set(p); }   // NOLINT: references are taken implicitly, as the game code expects
  Ref(T& p) { Set(&p); }  // NOLINT
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) {  // NOLINT
    Set(static_cast<T*>(o.get()));
  }

  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
  }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  void Set(T* p) {
    ptr_ = p;
    if (p) token_ = static_cast<const Object*>(p)->LifeToken();
  }
  std::weak_ptr<Object*> token_;
  T* ptr_ = nullptr;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace murkwell
