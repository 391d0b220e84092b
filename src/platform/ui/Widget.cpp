#include "platform/ui/Widget.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/Layers.h"
#include "platform/ui/Panel.h"

namespace murkwell {
namespace {

// Panels are layers of a thousand widget depths each.
constexpr int kDepthsPerPanel = 1000;

}  // namespace

float AlphaAbove(const GameObject& object) {
  float a = 1;
  for (const GameObject* o = object.parent(); o; o = o->parent()) {
    if (auto* w = o->GetComponent<Widget>()) a *= w->color.a;
    if (auto* p = o->GetComponent<Panel>()) a *= p->alpha;
  }
  return a;
}

void Widget::WorldCorners(Vector3 corners[4]) const {
  Rect r = localRect();
  Matrix4x4 toWorld = transform().localToWorldMatrix();
  corners[0] = toWorld.MultiplyPoint({r.xMin(), r.yMin(), 0});
  corners[1] = toWorld.MultiplyPoint({r.xMax(), r.yMin(), 0});
  corners[2] = toWorld.MultiplyPoint({r.xMax(), r.yMax(), 0});
  corners[3] = toWorld.MultiplyPoint({r.xMin(), r.yMax(), 0});
}

float Widget::finalAlpha() const {
  float a = color.a * AlphaAbove(gameObject());
  if (auto* own = gameObject().GetComponent<Panel>()) a *= own->alpha;
  return a;
}

Color Widget::drawColor() const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, finalAlpha() * tint.a};
}

Panel* Widget::panel() const { return gameObject().GetComponentInParent<Panel>(); }

int Widget::drawOrder() const {
  Panel* p = panel();
  return (p ? p->depth * kDepthsPerPanel : 0) + depth;
}

void Widget::OnEnable() { RegisterDrawSource(); }
void Widget::OnDisable() { UnregisterDrawSource(); }

void Widget::DeclareFields(FieldVisitor& f) {
  f.Field("width", width, Limits::AtLeast(0));
  f.Field("height", height, Limits::AtLeast(0));
  f.Field("pivot", pivot);
  f.Field("depth", depth);
  f.Field("color", color);
}

void Widget::CollectDraws(DrawList& out) {
  if (!isActiveAndEnabled()) return;
  DrawItem base;
  base.color = drawColor();
  if (base.color.a <= 0) return;
  base.layer = Layers::kUI;
  base.sortingLayer = SortingLayers::IndexOf("UI");
  base.sortingOrder = drawOrder();
  base.transform = transform().localToWorldMatrix();
  if (Panel* p = panel()) base.clipped = p->FinalClip(base.clipRect);
  AddDraws(out, base);
}

DrawItem Widget::Shifted(const DrawItem& base, Vector2 offset) {
  DrawItem item = base;
  if (offset.x != 0 || offset.y != 0)
    item.transform = base.transform * Matrix4x4::TRS({offset.x, offset.y, 0}, Quaternion::Identity(), Vector3::One());
  return item;
}

}  // namespace murkwell
