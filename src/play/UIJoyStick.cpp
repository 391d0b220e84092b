#include "play/UIJoyStick.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Spring.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Widget.h"

namespace murkwell {
namespace {

constexpr float kLitAlpha = 125.0f / 255.0f;      // the base while a thumb is on it
constexpr float kUnlitAlpha = 75.0f / 255.0f;
constexpr float kBaseShownAlpha = 0.5f;           // the base sprite, shown or dimmed
constexpr float kBaseDimmedAlpha = 0.3f;
constexpr float kDashLitAlpha = 100.0f / 255.0f;
constexpr float kDashDimmedAlpha = 20.0f / 255.0f;
constexpr float kThresholdShare = 0.001f;         // the return snaps home this share of its first distance away
constexpr float kScrollToMomentum = -0.05f;
constexpr float kScrollSpring = 20.0f;
constexpr float kMomentumDamping = 9.0f;
constexpr float kMomentumRest = 1e-4f;

void SetAlpha(Widget* w, float alpha) {
  if (w) w->SetAlpha(alpha);
}

}  // namespace

MURKWELL_REGISTER_COMPONENT(UIJoyStick);
MURKWELL_REGISTER_ACTION(UIJoyStick, DashButtonTouched);

// --- the drag plane -------------------------------------------------------------------------------

DragPlane DragPlane::Through(Vector3 point, Vector3 normal) {
  DragPlane plane;
  plane.normal = normal.Normalized();
  plane.distance = plane.normal.x * point.x + plane.normal.y * point.y + plane.normal.z * point.z;
  return plane;
}

bool DragPlane::Raycast(Vector2 screenPoint, Vector3& hit) const {
  // The UI camera is orthographic and looks along +z: its ray through a screen point is a
  // straight line in depth from that point of UI space.
  const Vector3 origin = Ui::ScreenToWorld(screenPoint);
  const Vector3 direction{0, 0, 1};
  const float facing = normal.x * direction.x + normal.y * direction.y + normal.z * direction.z;
  if (std::fabs(facing) < 1e-6f) return false;
  const float along = (distance - (normal.x * origin.x + normal.y * origin.y + normal.z * origin.z)) / facing;
  hit = origin + direction * along;
  return true;
}

// --- looks -------------------------------------------------------------------------------------------

void UIJoyStick::Awake() { posDivision = 1.0f / ClampRadius; }

void UIJoyStick::OnEnable() { CoverScreen(); }

void UIJoyStick::CoverScreen() {
  // The touch area lives on the base, which jumps under each thumb: it is laid over the whole
  // screen again in the base's own space, so a touch anywhere reaches the knob whatever the base
  // position and the window size.
  TouchArea* area = GetComponent<TouchArea>();
  if (!area || !Ui::camera()) return;
  const Vector3 low = transform().InverseTransformPoint(Ui::ScreenToWorld({0, 0}));
  const Vector3 high = transform().InverseTransformPoint(
      Ui::ScreenToWorld({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}));
  area->size = {std::fabs(high.x - low.x), std::fabs(high.y - low.y)};
  area->center = {(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f};
}

Widget* UIJoyStick::BaseWidget() const { return GetComponent<Widget>(); }

void UIJoyStick::SetActive(bool value) {
  _isActive = value;
  SetAlpha(BaseWidget(), value ? kLitAlpha : kUnlitAlpha);
  if (value && ButtonDash) {
    // The dash button goes to the other side from the base.
    Transform& dash = ButtonDash->transform();
    Vector3 p = dash.localPosition();
    p.x = std::fabs(p.x) * (transform().localPosition().x > 0 ? -1.0f : 1.0f);
    dash.SetLocalPosition(p);
  }
}

void UIJoyStick::SetActiveJoyStick(bool value) {
  SetAlpha(BaseWidget(), value ? kBaseShownAlpha : kBaseDimmedAlpha);
}

void UIJoyStick::SetActiveBtnDash(bool value) {
  // A dimmed button still works; the dash itself refuses while one runs.
  SetAlpha(ButtonDash.get(), value ? kDashLitAlpha : kDashDimmedAlpha);
}

void UIJoyStick::AssignPositionButtonDash(bool isTapOnLeft) {
  if (!ButtonDash) return;
  Transform& dash = ButtonDash->transform();
  Vector3 p = dash.localPosition();
  p.x = std::fabs(p.x) * (isTapOnLeft ? 1.0f : -1.0f);
  dash.SetLocalPosition(p);
}

void UIJoyStick::DashButtonTouched() { DashTouched(); }

// --- press, drag, release ------------------------------------------------------------------------------

void UIJoyStick::CallPress(bool value) { Press(value); }

void UIJoyStick::OnPress(bool pressed, const PointerEvent& /*event*/) { Press(pressed); }

Panel* UIJoyStick::FindPanel() {
  if (!mPanel && target) mPanel = target->gameObject().GetComponentInParent<Panel>();
  return mPanel.get();
}

void UIJoyStick::Press(bool pressed) {
  if (pressed) {
    if (!isActiveAndEnabled() || !target) return;
    mPressed = true;
    if (restrictWithinPanel) {
      Panel* panel = FindPanel();
      if (!panel) {
        restrictWithinPanel = false;
      } else {
        // The knob's box in the panel's own space.
        const Vector3 center = panel->transform().InverseTransformPoint(target->position());
        Vector3 size{};
        if (auto* knob = target->gameObject().GetComponent<Widget>()) size = {knob->width, knob->height, 0};
        mBounds = Bounds(center, size);
      }
    }
    mMomentum = {};
    mScroll = 0;
    mLastPos = Ui::lastHitPoint();
    mPlane = DragPlane::Through(mLastPos, {0, 0, -1});
    StopRoutine(_springUpdateCotourtine);
    return;
  }

  mPressed = false;
  if (restrictWithinPanel && target && mPanel && mPanel->clipping) {
    // Pull the knob back inside the clip by its recorded box.
    Transform& panel = mPanel->transform();
    const Rect clip = mPanel->localClipRect();
    Vector3 p = panel.InverseTransformPoint(target->position());
    const Vector3 e = mBounds.extents;
    if (clip.width >= 2 * e.x) p.x = Clamp(p.x, clip.xMin() + e.x, clip.xMax() - e.x);
    if (clip.height >= 2 * e.y) p.y = Clamp(p.y, clip.yMin() + e.y, clip.yMax() - e.y);
    target->SetPosition(panel.TransformPoint(p));
  }
  StopRoutine(_springUpdateCotourtine);
  _springUpdateCotourtine = StartRoutine(SpringPositionUpdate());
}

void UIJoyStick::OnDrag(const PointerEvent& event) {
  if (!mPressed || !target) return;
  Vector3 hit;
  if (!mPlane.Raycast(event.position, hit)) return;
  mLastPos = hit;
  target->SetPosition(hit);

  // The knob stays inside the circle; the input is its offset over the radius.
  Vector3 p = target->localPosition();
  const float sqr = p.x * p.x + p.y * p.y;
  if (sqr > ClampRadius * ClampRadius) {
    const float length = std::sqrt(sqr);
    p = {ClampRadius * p.x / length, ClampRadius * p.y / length, 0};
  } else {
    p.z = 0;
  }
  target->SetLocalPosition(p);
  joyStickPosX = p.x * posDivision;
  joyStickPosY = p.y * posDivision;
}

Routine UIJoyStick::SpringPositionUpdate() {
  while (target) {
    const float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    const Vector3 p = target->localPosition();
    if (mThreshold == 0) mThreshold = kThresholdShare * (targetPosition - p).Magnitude();

    const Vector3 next = SpringLerp(p, targetPosition, strength, dt);
    target->SetLocalPosition(next);
    joyStickPosX = next.x * posDivision;
    joyStickPosY = next.y * posDivision;

    if ((targetPosition - next).Magnitude() <= mThreshold) {
      target->SetLocalPosition(targetPosition);
      joyStickPosX = 0;
      joyStickPosY = 0;
      co_return;
    }
    co_await NextFrame();
  }
}

// --- the mouse wheel ---------------------------------------------------------------------------------

void UIJoyStick::OnScroll(const PointerEvent& event) {
  const float delta = event.scroll.y;
  if (!isActiveAndEnabled() || scrollWheelFactor == 0) return;
  if ((mScroll > 0) != (delta > 0) && mScroll != 0) mScroll = 0;
  mScroll += delta * scrollWheelFactor;
}

void UIJoyStick::LateUpdate() {
  // The base may have moved under a thumb this frame.
  CoverScreen();

  // The wheel drifts the knob only; the steering input stays as it is.
  if (mPressed || !target) return;
  const float dt = Time::unscaledDeltaTime();
  mMomentum += Vector3::Scale(scale, Vector3{1, 1, 1} * (mScroll * kScrollToMomentum));
  mScroll = SpringLerp(mScroll, 0.0f, kScrollSpring, dt);
  if (mMomentum.Magnitude() > kMomentumRest && FindPanel()) {
    const Vector3 moved = SpringDampen(mMomentum, kMomentumDamping, dt);
    target->SetLocalPosition(target->localPosition() + moved);
  } else {
    mScroll = 0;
    SpringDampen(mMomentum, kMomentumDamping, dt);
  }
}

// --- authored fields ---------------------------------------------------------------------------------

void UIJoyStick::DeclareFields(FieldVisitor& f) {
  f.Field("target", target);
  f.Field("scale", scale);
  f.Field("scrollWheelFactor", scrollWheelFactor);
  f.Field("restrictWithinPanel", restrictWithinPanel);
  f.Field("ClampRadius", ClampRadius, Limits::Above(0));
  f.Field("ButtonDash", ButtonDash);
  f.Field("targetPosition", targetPosition);
  f.Field("strength", strength);
  f.Field("ignoreTimeScale", ignoreTimeScale);
}

}  // namespace murkwell
