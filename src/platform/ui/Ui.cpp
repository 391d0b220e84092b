#include "platform/ui/Ui.h"

#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/PointerTarget.h"
#include "platform/render/Camera.h"
#include "platform/ui/TouchArea.h"

namespace murkwell {
namespace {

Vector3 gLastHit;

GameObject* ObjectOf(PointerTarget* target) {
  auto* area = dynamic_cast<TouchArea*>(target);
  return area ? &area->gameObject() : nullptr;
}

}  // namespace

Camera* Ui::camera() { return Camera::ui(); }

bool Ui::IsTouchOnWidget(int fingerId) { return PointerTargets::IsTouchOnTarget(fingerId); }

bool Ui::IsOverWidget(Vector2 screenPoint) { return PointerTargets::IsOverTarget(screenPoint); }

GameObject* Ui::selectedObject() { return ObjectOf(PointerTargets::selected()); }

GameObject* Ui::hoveredObject() { return ObjectOf(PointerTargets::TargetAt(Input::mousePosition().xy())); }

Vector3 Ui::ScreenToWorld(Vector2 screenPoint) {
  Camera* cam = camera();
  if (!cam) return {screenPoint.x, screenPoint.y, 0};
  Vector3 p = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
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
  return cam ? 1.0f / cam->pixelsPerUnit() : 1.0f;
}

Vector3 Ui::lastHitPoint() { return gLastHit; }
void Ui::SetLastHitPoint(Vector3 point) { gLastHit = point; }

}  // namespace murkwell
