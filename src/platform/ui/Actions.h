#pragma once
// Screen handlers bound to buttons and toggles in scene data. A component makes a method
// reachable by name in its .cpp:
//
//   MURKWELL_REGISTER_ACTION(GameUIManager, OptionsTouched);      // void OptionsTouched()
//   MURKWELL_REGISTER_ACTION(GameUIManager, ToggleJoystickSpeed); // void ToggleJoystickSpeed(int)
//   MURKWELL_REGISTER_ACTION(TitleManager, MusicToggle);          // void MusicToggle(bool)
//
// and a scene binds a button to it:
//
//   {"type": "Button", "onClickActions": [{"target": {"ref": "hud"},
//                                          "method": "GameUIManager.OptionsTouched"}]}
//
// A method may take nothing, an int or an enumeration (the binding's `argument`), or a bool (the
// toggle's new value; false for a button).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Object.h"

namespace murkwell {

class GameObject;

struct ActionBinding {
  Ref<GameObject> target;   // the object whose component is called
  std::string method;       // "<component type>.<method>"
  std::int32_t argument = 0;

  void DeclareFields(FieldVisitor& f) {
    f.Field("target", target);
    f.Field("method", method);
    f.Field("argument", argument);
  }
};

struct ActionCall {
  std::int32_t argument = 0;
  bool state = false;
};

class Actions {
 public:
  using Handler = std::function<void(Component&, const ActionCall&)>;

  static bool Register(std::string typeName, std::string method, Handler handler);
  static bool Has(std::string_view qualifiedMethod);

  // Calls the bound method on the first component of its type on the target. False, with a
  // warning naming `self` (the button or toggle) and the binding, when the method is unknown, the
  // target is missing or gone, or it has no such component.
  static bool Invoke(const ActionBinding& binding, const GameObject& self, bool state = false);
  static void InvokeAll(const std::vector<ActionBinding>& bindings, const GameObject& self, bool state = false);
};

// Adapters from a member function to a handler, by the one parameter the method takes.
template <class T, class R>
Actions::Handler MakeAction(R (T::*method)()) {
  return [method](Component& c, const ActionCall&) { (static_cast<T&>(c).*method)(); };
}
template <class T, class R>
Actions::Handler MakeAction(R (T::*method)(bool)) {
  return [method](Component& c, const ActionCall& call) { (static_cast<T&>(c).*method)(call.state); };
}
template <class T, class R, class A>
  requires(std::is_integral_v<A> && !std::is_same_v<A, bool>) || std::is_enum_v<A>
Actions::Handler MakeAction(R (T::*method)(A)) {
  return [method](Component& c, const ActionCall& call) {
    (static_cast<T&>(c).*method)(static_cast<A>(call.argument));
  };
}

#define MURKWELL_REGISTER_ACTION(Type, Method)                                                  \
  [[maybe_unused]] static const bool kAction_##Type##_##Method =                                \
      ::murkwell::Actions::Register(Type::kTypeName, #Method, ::murkwell::MakeAction(&Type::Method))

}  // namespace murkwell
