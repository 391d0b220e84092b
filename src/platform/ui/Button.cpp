/*
 * Turns touch events into clicks, a tint and a press scale. OnPress records the held state in
 * pressed_, which Update reads to choose the tint, while ScaleTo sets the scale or starts a tween
 * towards it. OnClick goes through Click, as code does, and OnDisable drops the pressed look.
 */
#include "platform/ui/Button.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Widget.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(Button);

Widget* Button::tintTarget() const { return target ? target.get() : GetComponent<Widget>(); }

void Button::Click() {
  if (!isEnabled || !isActiveAndEnabled()) return;
  onClick();
  Actions::InvokeAll(onClickActions, gameObject());
}

void Button::OnPress(bool pressed, const PointerEvent&) {
  if (pressed == pressed_) return;
  // Stored before the pressScale check, because the tint in Update needs it even when nothing
  // scales.
  pressed_ = pressed;
  if (pressScale == 1) return;
  if (pressed) {
    if (!scaled_) restScale_ = transform().localScale();
    scaled_ = true;
    ScaleTo(restScale_ * pressScale);
  } else {
    ScaleTo(restScale_);
    scaled_ = false;
  }
}

void Button::OnClick(const PointerEvent&) { Click(); }

void Button::ScaleTo(Vector3 scale) {
  // The button is the target given to its tweens, so this stops the earlier one before it can
  // fight the new scale.
  Tweens::Kill(static_cast<const Object*>(this));
  if (scaleDuration <= 0) {
    transform().SetLocalScale(scale);
    return;
  }
  Tweens::Scale(transform(), scale, scaleDuration).SetIgnoreTimeScale().SetTarget(static_cast<const Object*>(this));
}

void Button::Update() {
  Widget* w = tintTarget();
  if (!w) return;
  if (!isEnabled) w->tint = disabledColor;
  else if (pressed_) w->tint = pressedColor;
  else if (auto* area = GetComponent<TouchArea>(); area && area->isHovered()) w->tint = hoverColor;
  else w->tint = normalColor;
}

void Button::OnEnable() { pressed_ = false; }

void Button::OnDisable() {
  pressed_ = false;
  if (scaled_) {
    Tweens::Kill(static_cast<const Object*>(this));
    transform().SetLocalScale(restScale_);
    scaled_ = false;
  }
  // Update no longer runs once the component is disabled, so a held or hover tint has to be
  // cleared here.
  if (Widget* w = tintTarget()) w->tint = isEnabled ? normalColor : disabledColor;
}

void Button::DeclareFields(FieldVisitor& f) {
  f.Field("isEnabled", isEnabled);
  f.Field("target", target);
  f.Field("normalColor", normalColor);
  f.Field("hoverColor", hoverColor);
  f.Field("pressedColor", pressedColor);
  f.Field("disabledColor", disabledColor);
  f.Field("pressScale", pressScale);
  f.Field("scaleDuration", scaleDuration);
  f.Field("onClickActions", onClickActions);
}

}  // namespace murkwell
