/*
 * Works out how a widget is drawn: its faded and tinted colour, its order and its clip, which
 * CollectDraws puts into a base item for the subclass's AddDraws. Alpha and panel lookups go
 * through AlphaSources, which keeps the chain of ancestors and revalidates it on each query. Only
 * the pointers are kept; alphas are read afresh, so a fade shows without a rebuild.
 */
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

void AlphaSources::Check(const GameObject& object) {
  std::size_t i = 0;
  const GameObject* o = &object;
  for (; o && i < links_.size(); o = o->parent(), ++i)
    if (links_[i].object != o || links_[i].version != o->componentsVersion()) break;
  // Both must run out together. If the object had two ancestors and is now a root, the walk ends
  // at i = 1 with three links held, and the chain is rebuilt.
  if (!o && i == links_.size()) return;
  links_.clear();
  for (o = &object; o; o = o->parent())
    links_.push_back(Link{o, o->componentsVersion(), o->GetComponent<Widget>(), o->GetComponent<Panel>()});
}

float AlphaSources::Above(const GameObject& object) {
  Check(object);
  float a = 1;
  // Link 0 is the object itself, whose own alphas finalAlpha multiplies in separately.
  for (std::size_t i = 1; i < links_.size(); ++i) {
    if (links_[i].widget) a *= links_[i].widget->color.a;
    if (links_[i].panel) a *= links_[i].panel->alpha;
  }
  return a;
}

Panel* AlphaSources::OwnPanel(const GameObject& object) {
  Check(object);
  // Check leaves at least the object's own link, so index 0 exists.
  return links_[0].panel;
}

Panel* AlphaSources::NearestPanel(const GameObject& object) {
  Check(object);
  for (const Link& link : links_)
    if (link.panel) return link.panel;
  return nullptr;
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
  float a = color.a * sources_.Above(gameObject());
  if (Panel* own = sources_.OwnPanel(gameObject())) a *= own->alpha;
  return a;
}

Color Widget::drawColor() const {
  // The tint's alpha enters only here; descendants multiply by color.a, so a tint does not fade
  // them.
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, finalAlpha() * tint.a};
}

Panel* Widget::panel() const { return sources_.NearestPanel(gameObject()); }

int Widget::drawOrder() const {
  Panel* p = panel();
  // Panel depth 2 and widget depth 5 give 2005. A widget depth outside 0..999 reaches into another
  // panel's range: 1000 in panel 2 ties with 0 in panel 3.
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
  // A fully faded widget stops here, before its order and clip are worked out or AddDraws is
  // called.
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
