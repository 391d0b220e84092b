/*
 * Keeps an on/off value, shows it through the checkmark's alpha and reports changes. Clicks and
 * code both go through Set, which finds the other members of a group in a registry that toggles
 * join while enabled.
 */
#include "platform/ui/Toggle.h"

#include "platform/GameObject.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Registry.h"
#include "platform/ui/Widget.h"

namespace murkwell {
namespace {

auto& Toggles() { return detail::RegistryOf<Toggle>(); }

}  // namespace

MURKWELL_REGISTER_COMPONENT(Toggle);

void Toggle::Set(bool on, bool notify) {
  // Until it wakes, the value it has is the authored one.
  if (!set_) {
    value_ = startsOn;
    set_ = true;
  }
  bool changed = on != value_;
  value_ = on;
  ShowCheckmark();
  // Runs even if this toggle was already on. The others go off first, so their handlers run before
  // this one's; their nested calls pass false and never enter this branch.
  if (on && group != 0)
    for (Toggle* other : Toggles().OfCurrent())
      if (other != this && other->group == group && other->value()) other->Set(false, notify);
  if (!changed || !notify) return;
  onChange(on);
  Actions::InvokeAll(onChangeActions, gameObject(), on);
}

void Toggle::OnClick(const PointerEvent&) {
  if (value() && group != 0 && !optionCanBeNone) return;
  Set(!value());
}

// Shows the authored value, as Set may not have run yet.
void Toggle::Start() { ShowCheckmark(); }

void Toggle::OnEnable() { Toggles().Add(this); }
void Toggle::OnDisable() { Toggles().Remove(this); }
Toggle::~Toggle() { Toggles().Remove(this); }

void Toggle::ShowCheckmark() const {
  if (Widget* mark = checkmark.get()) mark->SetAlpha(value() ? 1.0f : 0.0f);
}

void Toggle::DeclareFields(FieldVisitor& f) {
  f.Field("startsOn", startsOn);
  f.Field("group", group);
  f.Field("optionCanBeNone", optionCanBeNone);
  f.Field("checkmark", checkmark);
  f.Field("onChangeActions", onChangeActions);
}

}  // namespace murkwell
