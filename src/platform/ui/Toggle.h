#pragma once
// An on/off switch. Clicking its touch area (TouchArea on the same object) flips it; Set() does
// from code. Every real change raises onChange(value) once and calls the bound actions (a method
// taking a bool gets the new value); setting the value it already has raises nothing.
//
// The checkmark widget shows (alpha 1) while on and hides (alpha 0) while off. Toggles sharing a
// group number other than 0 are radio buttons: switching one on switches the others off, and
// clicking the one that is on leaves it on unless optionCanBeNone.
//
// The authored startsOn is the value it has until it is first set.

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/Actions.h"
#include "platform/ui/TouchArea.h"

namespace murkwell {

class Widget;

class Toggle final : public ComponentOf<Toggle>, public TouchHandler {
 public:
  static constexpr const char* kTypeName = "Toggle";

  // --- authored fields ---------------------------------------------------------------------
  bool startsOn = false;
  std::int32_t group = 0;
  bool optionCanBeNone = false;
  Ref<Widget> checkmark;
  std::vector<ActionBinding> onChangeActions;

  Event<bool> onChange;

  bool value() const { return set_ ? value_ : startsOn; }
  void Set(bool on, bool notify = true);

  void OnClick(const PointerEvent& e) override;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  ~Toggle() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  void ShowCheckmark() const;
  bool value_ = false;
  bool set_ = false;  // value_ holds the value; until then it is startsOn
};

}  // namespace murkwell
