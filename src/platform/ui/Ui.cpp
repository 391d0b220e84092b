/*
 * Answers where UI space lies and which UI object the pointer is on, mostly by asking Camera and
 * PointerTargets. The conversions look up the UI camera on each call and treat a pixel as a unit
 * when there is none. The last hit point and the hover result are kept between calls.
 */
#include "platform/ui/Ui.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/PointerTarget.h"
#include "platform/render/Camera.h"
#include "platform/ui/TouchArea.h"

namespace murkwell {
namespace {

Vector3 gLastHit;

// The touch area under the mouse, worked out once per frame however many buttons ask.
struct Hover {
  const Engine* engine = nullptr;
  int frame = -1;
  Vector2 mouse;
  Ref<TouchArea> area;
};

TouchArea* HoveredArea() {
  static Hover hover;
  if (!Engine::HasCurrent()) return nullptr;
  const Engine* engine = &Engine::Current();
  int frame = engine->time().frameCount;
  Vector2 mouse = Input::mousePosition().xy();
  // The engine is compared too, since another one can reach the same frame number. A mouse
  // position that changes within the frame also forces a new lookup.
  if (hover.engine != engine || hover.frame != frame || !(hover.mouse == mouse)) {
    hover.engine = engine;
    hover.frame = frame;
    hover.mouse = mouse;
    // A target that is not a TouchArea becomes null, and that answer is cached like any other.
    hover.area = Ref<TouchArea>(dynamic_cast<TouchArea*>(PointerTargets::TargetAt(mouse)));
  }
  return hover.area.get();
}

GameObject* ObjectOf(PointerTarget* target) {
  auto* area = dynamic_cast<TouchArea*>(target);
  return area ? &area->gameObject() : nullptr;
}

}  // namespace

Camera* Ui::camera() { return Camera::ui(); }

bool Ui::IsTouchOnWidget(int fingerId) { return PointerTargets::IsTouchOnTarget(fingerId); }

bool Ui::IsOverWidget(Vector2 screenPoint) { return PointerTargets::IsOverTarget(screenPoint); }

GameObject* Ui::selectedObject() { return ObjectOf(PointerTargets::selected()); }

GameObject* Ui::hoveredObject() {
  TouchArea* area = HoveredArea();
  return area ? &area->gameObject() : nullptr;
}

TouchArea* Ui::hoveredArea() { return HoveredArea(); }

Vector3 Ui::ScreenToWorld(Vector2 screenPoint) {
  Camera* cam = camera();
  if (!cam) return {screenPoint.x, screenPoint.y, 0};
  Vector3 p = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
  // Drops the camera's depth so that the point lies in the UI plane.
  p.z = 0;
  return p;
}

Vector2 Ui::WorldToScreen(Vector3 uiPoint) {
  Camera* cam = camera();
  if (!cam) return uiPoint.xy();
  return cam->WorldToScreenPoint(uiPoint).xy();
}

float Ui::unitsPerPixel() {
  Camera* cam = camera();
  // Two pixels per unit, for example, give 0.5.
  return cam ? 1.0f / cam->pixelsPerUnit() : 1.0f;
}

Vector3 Ui::lastHitPoint() { return gLastHit; }
void Ui::SetLastHitPoint(Vector3 point) { gLastHit = point; }

}  // namespace murkwell
