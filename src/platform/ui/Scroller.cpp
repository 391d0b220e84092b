/*
 * Turns presses, drags and wheel steps into motion of the content. A drag moves the content at
 * once and measures its speed; letting go leaves that speed, or a centring target, for Update to
 * play out over the following frames. Update either springs to the target or glides and then pulls
 * the content back to its edges. Distances stay in the scroller's own units until MoveContent
 * turns them into a world shift. pressed_ decides who is in charge: drags count only while it is
 * set, and Update moves nothing until it is cleared.
 */
#include "platform/ui/Scroller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Spring.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Widget.h"

namespace murkwell {
namespace {

// A finger that rested this long before lifting throws nothing.
constexpr double kStillBeforeRelease = 0.1;
// Closer than this (UI units) counts as arrived; slower than this (units per second) as stopped.
constexpr float kArrived = 0.5f;
constexpr float kStopped = 1.0f;
// Dragging content that is already past its edge moves it this much of the way.
constexpr float kPastEdgeResistance = 0.5f;

// Zero gives 0, so an axis without motion never counts as dragged further out in OnDrag.
float Sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

}  // namespace

MURKWELL_REGISTER_COMPONENT(Scroller);

// --- geometry --------------------------------------------------------------------------------------

Vector2 Scroller::Allowed(Vector2 v) const {
  switch (movement) {
    case Movement::Horizontal: return {v.x, 0};
    case Movement::Vertical: return {0, v.y};
    case Movement::Free: return v;
  }
  // Reached only by a value outside the enum, which then moves freely.
  return v;
}

Vector2 Scroller::LocalOf(const Transform& t) const { return transform().InverseTransformPoint(t.position()).xy(); }

Vector2 Scroller::ScreenDeltaToLocal(Vector2 pixels) const {
  // A drag has no position, so it is scaled to UI units, turned with the camera and measured as
  // the difference of two converted points. The scroller's own position cancels out, while its
  // rotation and scale still count.
  Vector3 world = Vector3{pixels.x, pixels.y, 0} * Ui::unitsPerPixel();
  if (Camera* cam = Ui::camera()) world = cam->transform().rotation() * world;
  Vector3 origin = transform().position();
  return (transform().InverseTransformPoint(origin + world) - transform().InverseTransformPoint(origin)).xy();
}

Rect Scroller::viewRect() const {
  auto* p = GetComponent<Panel>();
  return p && p->clipping ? p->localClipRect() : Rect{};
}

Rect Scroller::contentBounds() const {
  if (!content) return {};
  // The box starts inside out, so the first corner sets all four sides. Without any enabled widget
  // it would stay that way, which is why the return checks `any`.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  bool any = false;
  Matrix4x4 toLocal = transform().worldToLocalMatrix();
  for (Widget* w : content->gameObject().GetComponentsInChildren<Widget>()) {
    if (!w->enabled()) continue;
    Vector3 corners[4];
    w->WorldCorners(corners);
    for (Vector3 c : corners) {
      Vector2 l = toLocal.MultiplyPoint(c).xy();
      x0 = std::min(x0, l.x), x1 = std::max(x1, l.x);
      y0 = std::min(y0, l.y), y1 = std::max(y1, l.y);
    }
    any = true;
  }
  return any ? Rect::MinMax(x0, y0, x1, y1) : Rect{};
}

Vector2 Scroller::RestrictOffset() const {
  Rect v = viewRect(), b = contentBounds();
  // Without a clip or any widgets there is no edge to hold to, so nothing is corrected.
  if (v.width <= 0 || v.height <= 0 || (b.width <= 0 && b.height <= 0)) return {};
  Vector2 off;
  // Across: rest against the left edge when it fits, else cover the view.
  if (b.width <= v.width) off.x = v.xMin() - b.xMin();
  else if (b.xMin() > v.xMin()) off.x = v.xMin() - b.xMin();
  else if (b.xMax() < v.xMax()) off.x = v.xMax() - b.xMax();
  // Up and down: rest against the top when it fits.
  if (b.height <= v.height) off.y = v.yMax() - b.yMax();
  else if (b.yMax() < v.yMax()) off.y = v.yMax() - b.yMax();
  else if (b.yMin() > v.yMin()) off.y = v.yMin() - b.yMin();
  // Drops the correction on a locked axis, which MoveContent could not carry out anyway. Example
  // across: a view from 0 to 100 and content from -150 to 80 leave a gap on the right, so off.x is
  // 100 - 80 = 20.
  return Allowed(off);
}

// --- moving ------------------------------------------------------------------------------------------

void Scroller::MoveContent(Vector2 delta) {
  if (!content) return;
  delta = Allowed(delta);
  if (delta.x == 0 && delta.y == 0) return;
  // Subtracting the transformed origin leaves only the rotated and scaled shift, without the
  // scroller's position.
  Vector3 world = transform().TransformPoint({delta.x, delta.y, 0}) - transform().TransformPoint({0, 0, 0});
  content->SetPosition(content->position() + world);
}

void Scroller::Stop() {
  velocity_ = {};
  centring_ = false;
}

Transform* Scroller::NearestChild(Vector2 point) const {
  if (!content) return nullptr;
  Transform* best = nullptr;
  float bestDistance = 0;
  for (int i = 0; i < content->childCount(); ++i) {
    Transform& child = content->GetChild(i);
    if (!child.gameObject().activeInHierarchy()) continue;
    // Only distance along the allowed axes counts, so a child far off to the side can still be
    // nearest in a vertical list. On a tie the earlier child stays.
    float d = Allowed(LocalOf(child) - point).SqrMagnitude();
    if (!best || d < bestDistance) {
      best = &child;
      bestDistance = d;
    }
  }
  return best;
}

Transform* Scroller::NeighbourChild(int direction) const {
  if (!content) return nullptr;
  std::vector<Transform*> children;
  for (int i = 0; i < content->childCount(); ++i)
    if (content->GetChild(i).gameObject().activeInHierarchy()) children.push_back(&content->GetChild(i));
  if (children.empty()) return nullptr;
  Transform* current = centered_ ? centered_.get() : NearestChild(viewRect().center());
  auto it = std::find(children.begin(), children.end(), current);
  // A current child missing from the list, such as one switched off since, leads to the first
  // child whatever the direction. The clamp below makes a step past either end stay on the last
  // child there.
  int index = it == children.end() ? 0 : static_cast<int>(it - children.begin()) + direction;
  return children[std::clamp(index, 0, static_cast<int>(children.size()) - 1)];
}

void Scroller::CenterOn(Transform& child) {
  if (!content) return;
  Vector2 gap = viewRect().center() - LocalOf(child);
  // The target is for the content's origin, not the child's: with the view's centre at 0, a child
  // at -200 and the content at 50, the gap is 200 and the target 250.
  centreTarget_ = LocalOf(*content) + Allowed(gap);
  centring_ = true;
  velocity_ = {};
  centered_ = Ref<Transform>(&child);
  // Raised last, so a handler already sees the new centeredChild(). The content has only started
  // on its way by then.
  onCenter(&child);
}

// --- touches -----------------------------------------------------------------------------------------

void Scroller::OnPress(bool pressed, const PointerEvent&) {
  if (pressed) {
    pressed_ = true;
    Stop();
    // Counts as the latest motion, so the rest before release is measured even if no drag follows.
    lastDragTime_ = Time::unscaledTime();
    return;
  }
  // A release whose press was forgotten, for instance through OnDisable, must not throw the
  // content.
  if (!pressed_) return;
  pressed_ = false;
  if (Time::unscaledTime() - lastDragTime_ > kStillBeforeRelease) velocity_ = {};
  velocity_ = velocity_ * momentum;
  if (centerOnChild) {
    // The child nearest the centre once the throw would have run out.
    Vector2 glide = velocity_ * SpringGlideTime(dampenStrength);
    // The content would still travel by `glide`, so the child that would end at the centre now
    // lies that far back from it. With no active child the plain glide goes on.
    if (Transform* child = NearestChild(viewRect().center() - Allowed(glide))) CenterOn(*child);
  }
}

void Scroller::OnDrag(const PointerEvent& e) {
  if (!pressed_ || !content) return;
  Vector2 d = Allowed(ScreenDeltaToLocal(e.delta));
  if (restrictWithinPanel && !centerOnChild) {
    Vector2 off = RestrictOffset();
    // Opposite signs mean the drag widens the gap: with off.y at 20, a drag of -8 moves only -4,
    // while a drag of 8 back towards the edge keeps its full length.
    if (off.x != 0 && Sign(d.x) == -Sign(off.x)) d.x *= kPastEdgeResistance;
    if (off.y != 0 && Sign(d.y) == -Sign(off.y)) d.y *= kPastEdgeResistance;
  }
  MoveContent(d);
  float dt = Time::unscaledDeltaTime();
  // Averaging with the earlier speed smooths uneven frames: two drags of 10 units in 0.02 s each
  // give 250, then 375 units per second. The check keeps a zero frame time out of the division.
  if (dt > 0) velocity_ = (velocity_ + d / dt) * 0.5f;
  lastDragTime_ = Time::unscaledTime();
}

void Scroller::OnScroll(const PointerEvent& e) {
  float steps = e.scroll.y != 0 ? e.scroll.y : e.scroll.x;
  if (steps == 0 || !content) return;
  if (centerOnChild) {
    if (Transform* next = NeighbourChild(steps > 0 ? -1 : 1)) CenterOn(*next);
    return;
  }
  // The wheel turned away from the player shows what comes before: content moves down, or right.
  Vector2 distance = movement == Movement::Horizontal ? Vector2{steps * scrollWheelFactor, 0}
                                                      : Vector2{0, -steps * scrollWheelFactor};
  float glide = SpringGlideTime(dampenStrength);
  // Dividing by the glide time gives the speed that covers the distance before dying out. At
  // strength 9 that time is about 0.11 s, so a step of 60 units adds roughly 542 units per second;
  // further steps add up.
  if (glide > 0) velocity_ += Allowed(distance) / glide;
  centring_ = false;
}

// --- every frame -------------------------------------------------------------------------------------

void Scroller::Update() {
  if (pressed_ || !content) return;
  float dt = Time::unscaledDeltaTime();
  if (dt <= 0) return;

  if (centring_) {
    Vector2 now = LocalOf(*content);
    Vector2 next = SpringLerp(now, centreTarget_, centerStrength, dt);
    // The spring closes only a part of the gap each frame, so the last half unit is jumped to end
    // the motion exactly on target.
    if (Vector2::Distance(next, centreTarget_) < kArrived) {
      next = centreTarget_;
      centring_ = false;
    }
    MoveContent(next - now);
    return;
  }

  if (velocity_.x != 0 || velocity_.y != 0) {
    // SpringDampen also lowers velocity_ in place, so the speed tested next is the one left after
    // this frame.
    MoveContent(SpringDampen(velocity_, dampenStrength, dt));
    if (velocity_.Magnitude() < kStopped) velocity_ = {};
  }

  if (restrictWithinPanel && !centerOnChild) {
    // Measured after the glide has moved the content, so an overshoot is caught in the same frame.
    Vector2 off = RestrictOffset();
    if (off.x != 0 || off.y != 0) {
      // Past an edge: the throw ends there and the content springs back.
      if (off.x != 0) velocity_.x = 0;
      if (off.y != 0) velocity_.y = 0;
      // At strength 13 a 17 ms frame closes about a fifth of the gap, so 100 units past the edge
      // become about 80.
      Vector2 step = off * SpringFactor(springStrength, dt);
      if ((off - step).Magnitude() < kArrived) step = off;
      MoveContent(step);
    }
  }
}

// A press still set here would keep Update idle until a release came.
void Scroller::OnEnable() { pressed_ = false; }

void Scroller::OnDisable() {
  // Touch areas skip disabled handlers, so the release of a held touch may not arrive here.
  pressed_ = false;
  Stop();
}

void Scroller::DeclareFields(FieldVisitor& f) {
  f.Field("content", content);
  f.Field("movement", movement);
  f.Field("momentum", momentum);
  f.Field("dampenStrength", dampenStrength);
  f.Field("restrictWithinPanel", restrictWithinPanel);
  f.Field("springStrength", springStrength);
  f.Field("scrollWheelFactor", scrollWheelFactor);
  f.Field("centerOnChild", centerOnChild);
  f.Field("centerStrength", centerStrength);
}

}  // namespace murkwell
