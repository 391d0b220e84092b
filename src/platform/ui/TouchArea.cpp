#include "platform/ui/TouchArea.h"

#include <algorithm>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Scroller.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Widget.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(TouchArea);

Rect TouchArea::localRect() const {
  if (size.x > 0 && size.y > 0) return {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
  if (auto* w = GetComponent<Widget>()) return w->localRect();
  return {center.x, center.y, 0, 0};
}

bool TouchArea::isHovered() const { return Ui::hoveredArea() == this; }

bool TouchArea::HitTest(const Vector2& screenPoint) const {
  Camera* cam = Ui::camera();
  if (!cam || !isActiveAndEnabled()) return false;
  if (!PointerTargets::HitRect(*cam, transform(), localRect(), screenPoint)) return false;
  Panel* p = GetComponentInParent<Panel>();
  return !p || p->Shows(Ui::ScreenToWorld(screenPoint));
}

int TouchArea::PointerDepth() const {
  if (auto* w = GetComponent<Widget>()) return w->drawOrder();
  Panel* p = GetComponentInParent<Panel>();
  return (p ? p->depth * 1000 : 0) + depth;
}

// Every touch handler of this object, then the nearest scroller above (or on) it unless it is one
// of them already. Collected first: a handler may add or remove components.
template <class F>
void TouchArea::Send(F&& call) {
  std::vector<Ref<Component>> targets;
  for (auto& c : gameObject().components())
    if (dynamic_cast<TouchHandler*>(c.get())) targets.emplace_back(c.get());
  if (Scroller* s = GetComponentInParent<Scroller>())
    if (std::none_of(targets.begin(), targets.end(), [s](const Ref<Component>& r) { return r.get() == s; }))
      targets.emplace_back(s);
  for (auto& ref : targets) {
    Component* c = ref.get();
    if (c && c->isActiveAndEnabled()) call(*dynamic_cast<TouchHandler*>(c));
  }
}

void TouchArea::OnPointerDown(const PointerEvent& e) {
  ++pressCount_;
  Ui::SetLastHitPoint(Ui::ScreenToWorld(e.position));
  Send([&](TouchHandler& h) { h.OnPress(true, e); });
}

void TouchArea::OnPointerDrag(const PointerEvent& e) {
  Ui::SetLastHitPoint(Ui::ScreenToWorld(e.position));
  Send([&](TouchHandler& h) { h.OnDrag(e); });
}

void TouchArea::OnPointerUp(const PointerEvent& e) {
  pressCount_ = std::max(0, pressCount_ - 1);
  Send([&](TouchHandler& h) { h.OnPress(false, e); });
}

void TouchArea::OnPointerClick(const PointerEvent& e) {
  Send([&](TouchHandler& h) { h.OnClick(e); });
}

void TouchArea::OnScroll(const PointerEvent& e) {
  Send([&](TouchHandler& h) { h.OnScroll(e); });
}

void TouchArea::OnEnable() {
  pressCount_ = 0;  // a copy of a held area, or one switched back on, holds no touch
  RegisterPointerTarget();
}

void TouchArea::OnDisable() {
  // Unregistering lets go of the touches held on it: the handlers hear them end.
  if (pressCount_ > 0) {
    pressCount_ = 0;
    PointerEvent e;
    e.overTarget = false;
    Send([&](TouchHandler& h) { h.OnPress(false, e); });
  }
  UnregisterPointerTarget();
}

void TouchArea::DeclareFields(FieldVisitor& f) {
  f.Field("size", size, Limits::AtLeast(0));
  f.Field("center", center);
  f.Field("depth", depth);
}

}  // namespace murkwell
