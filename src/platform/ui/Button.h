#pragma once
// A button: clicking its touch area (TouchArea on the same object) raises onClick and calls its
// bound actions, once per click, while isEnabled. A press that wanders off, or drags further than
// a click may, is no click.
//
// Looks: the target widget (the widget on the same object unless `target` names one) is tinted
// normalColor, hoverColor while the mouse is over it, pressedColor while held, disabledColor when
// not isEnabled. The tint multiplies the widget's own colour, so the game may still set that.
// With pressScale other than 1 the object scales by it while held (in real time, paused or not)
// and back when let go.

#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ui/Actions.h"
#include "platform/ui/TouchArea.h"

namespace murkwell {

class Widget;

class Button final : public ComponentOf<Button>, public TouchHandler {
 public:
  static constexpr const char* kTypeName = "Button";

  // --- authored fields ---------------------------------------------------------------------
  bool isEnabled = true;
  Ref<Widget> target;
  Color normalColor = Color::White();
  Color hoverColor{1.0f, 0.94f, 0.82f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.55f, 0.55f, 0.55f, 1};
  float pressScale = 1;
  float scaleDuration = 0.1f;
  std::vector<ActionBinding> onClickActions;

  Event<> onClick;

  bool isPressed() const { return pressed_; }
  // The widget it tints (target, or the widget on its own object), or nullptr.
  Widget* tintTarget() const;
  // Clicks it from code, as a touch would (nothing when not isEnabled).
  void Click();

  void OnPress(bool pressed, const PointerEvent& e) override;
  void OnClick(const PointerEvent& e) override;

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  void ScaleTo(Vector3 scale);
  bool pressed_ = false;
  bool scaled_ = false;
  Vector3 restScale_{1, 1, 1};
};

}  // namespace murkwell
