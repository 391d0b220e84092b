#pragma once
// Components declare their authored fields once, in DeclareFields(FieldVisitor&). The same
// declaration drives the data loader (filling fields from JSON), Instantiate (pointing copied
// references at the copy's own objects) and any tool that lists fields.
//
//   void Fish::DeclareFields(FieldVisitor& f) {
//     f.Field("Speed", Speed);
//     f.Field("Size", _fishSize);          // enumerations travel as their 32-bit integer
//     f.Field("EatArea", EatArea);         // Ref<FishEatArea>: an object or component in the same file
//     f.Field("Bubble", BubbleTemplate);   // TemplateRef: an object template by resource path
//     f.Field("Rows", Rows);               // std::vector<BalanceInfo>, BalanceInfo has DeclareFields
//     f.Field("Radius", Radius, Limits::AtLeast(0));  // the values a number may take
//   }
//
// Limits. A number field may say which values it takes, where it is declared; the loader refuses
// a file with any other value. Every float (alone or in a vector or colour) must be finite and
// fit a float whatever its limits. An enumeration takes the values from its first to its last
// enumerator, declared once next to the enumeration:
//   constexpr EnumBounds<FishSize> FieldBounds(FishSize) { return {FishSize::Small, FishSize::Monster}; }

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/EnumBounds.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace murkwell {

class GameObject;
class Component;

// The values a number field takes: low..high, low itself left out when `lowExcluded`.
struct Limits {
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  bool lowExcluded = false;

  static constexpr Limits Any() { return {}; }
  static constexpr Limits AtLeast(double v) { return {v, std::numeric_limits<double>::infinity(), false}; }
  static constexpr Limits Above(double v) { return {v, std::numeric_limits<double>::infinity(), true}; }
  static constexpr Limits Between(double lo, double hi) { return {lo, hi, false}; }

  constexpr bool Holds(double v) const { return (lowExcluded ? v > low : v >= low) && v <= high; }
  // How a message says it: "at least 0", "above 0", "from 0 to 3"; empty for Any().
  std::string Describe() const;
};

// An object template named by its resource path ("Prefaps/Shield"), loaded on first use.
struct TemplateRef {
  std::string path;
  GameObject* Get() const;  // nullptr when the path is empty or names no template
  explicit operator bool() const { return Get() != nullptr; }
};

// Any other resource named by its path ("Audios/SE_Button", a sprite name, "Data/HubData").
struct ResourcePath {
  std::string path;
  bool empty() const { return path.empty(); }
};

// What a visitor needs to read and write one reference field without knowing its type.
struct RefField {
  const std::type_info* type;  // the referenced type
  bool isComponent;            // false: a GameObject
  Object* (*get)(void* slot);
  // Points the slot at `object` (a GameObject or a Component); for a component field given a
  // GameObject, the first component of the field's type on it. False when the types don't fit.
  bool (*set)(void* slot, Object* object);
  void* slot;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Value(const char* name, bool& v) = 0;
  virtual void Value(const char* name, std::int32_t& v, const Limits& limits) = 0;
  virtual void Value(const char* name, float& v, const Limits& limits) = 0;
  virtual void Value(const char* name, std::string& v) = 0;
  virtual void Value(const char* name, Vector2& v, const Limits& limits) = 0;  // both coordinates
  virtual void Value(const char* name, Vector3& v) = 0;
  virtual void Value(const char* name, Color& v) = 0;
  virtual void Value(const char* name, TemplateRef& v) = 0;
  virtual void Value(const char* name, ResourcePath& v) = 0;
  virtual void Reference(const char* name, const RefField& ref) = 0;
  // A struct field: members follow until EndStruct. False skips the members.
  virtual bool BeginStruct(const char* name) = 0;
  virtual void EndStruct() = 0;
  // A list field: the visitor answers the element count to use (a loader resizes the list to
  // it), elements follow with a null name, then EndList.
  virtual std::size_t BeginList(const char* name, std::size_t currentSize) = 0;
  virtual void EndList() = 0;

  // --- the typed front door used by DeclareFields -----------------------------------
  void Field(const char* name, bool& v) { Value(name, v); }
  void Field(const char* name, std::int32_t& v, const Limits& limits = Limits::Any()) { Value(name, v, limits); }
  void Field(const char* name, float& v, const Limits& limits = Limits::Any()) { Value(name, v, limits); }
  void Field(const char* name, std::string& v) { Value(name, v); }
  void Field(const char* name, Vector2& v, const Limits& limits = Limits::Any()) { Value(name, v, limits); }
  void Field(const char* name, Vector3& v) { Value(name, v); }
  void Field(const char* name, Color& v) { Value(name, v); }
  void Field(const char* name, TemplateRef& v) { Value(name, v); }
  void Field(const char* name, ResourcePath& v) { Value(name, v); }

  template <class E>
    requires std::is_enum_v<E>
  void Field(const char* name, E& v) {
    static_assert(requires { FieldBounds(E{}); }, "declare FieldBounds(E) next to the enumeration (see Limits)");
    constexpr EnumBounds<E> bounds = FieldBounds(E{});
    auto raw = static_cast<std::int32_t>(v);
    Value(name, raw, Limits::Between(static_cast<std::int32_t>(bounds.first), static_cast<std::int32_t>(bounds.last)));
    v = static_cast<E>(raw);
  }

  template <class T>
  void Field(const char* name, Ref<T>& r) {
    Reference(name, MakeRefField(r));
  }

  template <class S>
    requires requires(S s, FieldVisitor& f) { s.DeclareFields(f); }
  void Field(const char* name, S& s) {
    if (BeginStruct(name)) {
      s.DeclareFields(*this);
      EndStruct();
    }
  }

  template <class T>
  void Field(const char* name, std::vector<T>& list) {
    std::size_t n = BeginList(name, list.size());
    list.resize(n);
    for (auto&& element : list) ElementField(element);  // auto&&: vector<bool> hands out proxies
    EndList();
  }

 private:
  template <class T>
  void ElementField(T& element) {
    Field(nullptr, element);
  }
  // std::vector<bool> hands out proxies; lists of flags go through a temporary.
  void ElementField(std::vector<bool>::reference element) {
    bool b = element;
    Field(nullptr, b);
    element = b;
  }

  template <class T>
  static RefField MakeRefField(Ref<T>& r);
};

// A visitor that passes over everything: derive from it and override only the kinds of field a
// walk cares about. It goes into structs and keeps every list's size.
class FieldWalker : public FieldVisitor {
 public:
  void Value(const char*, bool&) override {}
  void Value(const char*, std::int32_t&, const Limits&) override {}
  void Value(const char*, float&, const Limits&) override {}
  void Value(const char*, std::string&) override {}
  void Value(const char*, Vector2&, const Limits&) override {}
  void Value(const char*, Vector3&) override {}
  void Value(const char*, Color&) override {}
  void Value(const char*, TemplateRef&) override {}
  void Value(const char*, ResourcePath&) override {}
  void Reference(const char*, const RefField&) override {}
  bool BeginStruct(const char*) override { return true; }
  void EndStruct() override {}
  std::size_t BeginList(const char*, std::size_t currentSize) override { return currentSize; }
  void EndList() override {}
};

// Points the component's top-level reference field `field` (its authored name) at `value`.
// False when the component has no such field or the object doesn't fit it.
bool SetReferenceField(Component& component, const char* field, Object* value);

}  // namespace murkwell
