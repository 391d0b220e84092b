/*
 * Turns a side into a viewport point, has the UI camera convert it to world space and moves the
 * object there; Start and Update both go through Reposition.
 */
#include "platform/ui/Anchor.h"

#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(Anchor);

bool Anchor::AnchorPoint(Vector3& out) const {
  Camera* cam = Ui::camera();
  if (!cam) return false;
  // Side values count row by row, so Right (5) is column 2, row 1, which gives the viewport point
  // (1, 0.5).
  int s = static_cast<int>(side);
  // Columns left to right, rows top to bottom.
  Vector2 place{0.5f * static_cast<float>(s % 3), 1.0f - 0.5f * static_cast<float>(s / 3)};
  Vector3 viewport{place.x + relativeOffset.x, place.y + relativeOffset.y, 0};
  Vector3 world = cam->ViewportToWorldPoint(viewport);
  // Turned by the camera's rotation, the offset runs along the screen's axes even when the camera
  // is tilted.
  world += cam->transform().rotation() * Vector3{pixelOffset.x, pixelOffset.y, 0};
  out = world;
  return true;
}

void Anchor::Reposition() {
  Vector3 p;
  if (!AnchorPoint(p)) return;
  p.z = transform().position().z;
  transform().SetPosition(p);
}

void Anchor::Start() { Reposition(); }

void Anchor::Update() {
  if (!runOnlyOnce) Reposition();
}

void Anchor::DeclareFields(FieldVisitor& f) {
  f.Field("side", side);
  f.Field("relativeOffset", relativeOffset);
  f.Field("pixelOffset", pixelOffset);
  f.Field("runOnlyOnce", runOnlyOnce);
}

}  // namespace murkwell
