/*
 * Finds cameras and converts points between world, viewport and screen space. Enabled cameras sit
 * in a registry that OnEnable fills and OnDisable or the destructor empties, and the finders
 * search it. World to viewport goes through a Projection snapshot, the way back through
 * ViewportToWorldPoint, and the screen conversions add a scale by the window's pixel size. The
 * visibility tests and ViewRect send points through these same conversions, and ProjectToUI joins
 * two cameras through the viewport space they share.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Registry.h"

namespace murkwell {
namespace {

// Viewport tests allow this much for float error, so a point computed to sit on the edge counts.
constexpr float kEdgeSlack = 1e-5f;

auto& Cameras() { return detail::RegistryOf<Camera>(); }

}  // namespace

MURKWELL_REGISTER_COMPONENT(Camera);

// --- finding ------------------------------------------------------------------------------------

Camera* Camera::main() {
  Camera* found = nullptr;
  Cameras().VisitCurrent([&found](Camera* c) {
    // The visit runs on after a match, so the !found test is what keeps the first one.
    if (!found && c->isActiveAndEnabled() && c->CompareTag("MainCamera")) found = c;
  });
  return found;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Cameras().OfCurrent())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // The stable sort keeps cameras of equal depth in registry order, and ui() relies on the same
  // tie rule.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Camera* Camera::ui() {
  // The deepest of allCameras() that sees the UI layer; of equal depths the last added (as the
  // last of allCameras' stable ascending order).
  Camera* best = nullptr;
  Cameras().VisitCurrent([&best](Camera* c) {
    if (c->isActiveAndEnabled() && c->Sees(Layers::kUI) && (!best || c->depth >= best->depth)) best = c;
  });
  return best;
}

Camera& Camera::CreateUICamera(Transform* parent) {
  GameObject& go = GameObject::Create("UICamera", parent);
  go.SetLayer(Layers::kUI);
  Camera& cam = go.AddComponent<Camera>();
  // Fixes the visible height at 750 units while the width follows the window: a 4:3 window shows
  // 1000 units across, not 1334.
  cam.orthographicSize = kUIHeight / 2;
  cam.depth = 10;
  // A camera's default mask leaves this layer out, so a world camera that keeps it doesn't draw
  // the UI a second time.
  cam.cullingMask = Layers::Mask(Layers::kUI);
  cam.clearFlags = CameraClearFlags::DepthOnly;
  return cam;
}

void Camera::OnEnable() { Cameras().Add(this); }
void Camera::OnDisable() { Cameras().Remove(this); }
// Covers a camera destroyed while still registered, which would leave a dangling pointer for the
// finders.
Camera::~Camera() { Cameras().Remove(this); }

void Camera::DeclareFields(FieldVisitor& f) {
  // A size of zero would make viewSize() zero, and Projection::ToViewport divides by it.
  f.Field("orthographicSize", orthographicSize, Limits::Above(0));
  f.Field("depth", depth);
  f.Field("cullingMask", cullingMask);
  f.Field("backgroundColor", backgroundColor);
  f.Field("clearFlags", clearFlags);
}

// --- the view ---------------------------------------------------------------------------------------

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

Vector2 Camera::viewSize() const { return {aspect() * 2 * orthographicSize, 2 * orthographicSize}; }

float Camera::pixelsPerUnit() const {
  // A window 750 pixels high with size 5 gives 750 / 10 = 75 pixels per unit.
  return orthographicSize > 0 ? static_cast<float>(Screen::height()) / (2 * orthographicSize) : 1;
}

Camera::Projection Camera::projection() const {
  const Transform& t = transform();
  return {t.rotation().Inverse(), t.position(), viewSize(), static_cast<float>(Screen::width()),
          static_cast<float>(Screen::height())};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const { return projection().ToViewport(world); }

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Transform& t = transform();
  Vector2 view = viewSize();
  // Undoes ToViewport: with size 5 the view is 10 units high, so viewport y 0.75 lies 2.5 units
  // above the centre. z is already in units and isn't scaled.
  Vector3 local{(viewport.x - 0.5f) * view.x, (viewport.y - 0.5f) * view.y, viewport.z};
  return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  return {screen.x / static_cast<float>(Screen::width()), screen.y / static_cast<float>(Screen::height()), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  return {viewport.x * static_cast<float>(Screen::width()), viewport.y * static_cast<float>(Screen::height()),
          viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

bool Camera::IsVisible(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return v.x >= -kEdgeSlack && v.x <= 1 + kEdgeSlack && v.y >= -kEdgeSlack && v.y <= 1 + kEdgeSlack;
}

bool Camera::IsVisible(const Bounds& b) const {
  Vector3 lo = b.min(), hi = b.max();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vector3 corner : {Vector3{lo.x, lo.y, b.center.z}, Vector3{hi.x, lo.y, b.center.z},
                         Vector3{hi.x, hi.y, b.center.z}, Vector3{lo.x, hi.y, b.center.z}}) {
    Vector3 v = WorldToViewportPoint(corner);
    x0 = std::min(x0, v.x);
    y0 = std::min(y0, v.y);
    x1 = std::max(x1, v.x);
    y1 = std::max(y1, v.y);
  }
  // Compares ranges rather than single corners, so bounds larger than the view count although no
  // corner is inside: x from -0.5 to 1.5 passes.
  return x1 >= -kEdgeSlack && x0 <= 1 + kEdgeSlack && y1 >= -kEdgeSlack && y0 <= 1 + kEdgeSlack;
}

Rect Camera::ViewRect() const {
  // Starts inside out so that the first corner sets all four sides.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vector3 v : {Vector3{0, 0}, Vector3{1, 0}, Vector3{1, 1}, Vector3{0, 1}}) {
    Vector3 w = ViewportToWorldPoint(v);
    x0 = std::min(x0, w.x);
    y0 = std::min(y0, w.y);
    x1 = std::max(x1, w.x);
    y1 = std::max(y1, w.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

// --- the UI projection -------------------------------------------------------------------------------

Vector3 ProjectToUI(Vector3 worldPoint, const Transform& uiParent, const Camera& game, const Camera& ui) {
  Vector3 viewport = game.WorldToViewportPoint(worldPoint);
  viewport.z = 0;
  Vector3 uiWorld = ui.ViewportToWorldPoint(viewport);
  // Moves the point to the parent's depth, so the UI camera's own z doesn't enter the local
  // position.
  uiWorld.z = uiParent.position().z;
  Vector3 local = uiParent.InverseTransformPoint(uiWorld);
  local.z = 0;
  return local;
}

Vector3 ProjectToUI(Vector3 worldPoint, const Transform& uiParent) {
  Camera* game = Camera::main();
  Camera* ui = Camera::ui();
  if (!game || !ui) return {worldPoint.x, worldPoint.y, 0};
  return ProjectToUI(worldPoint, uiParent, *game, *ui);
}

}  // namespace murkwell
