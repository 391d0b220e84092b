#pragma once
// Orthographic cameras. A camera looks along +z from its position (turned by its rotation about
// z) and shows orthographicSize units above and below its centre and aspect times that to each
// side, over the whole screen. Depth (z) never hides anything: a 2D camera shows every z.
//
// Coordinates:
//   world     units
//   viewport  0..1 across the view from its lower-left corner; z = depth in front of the camera
//   screen    pixels from the lower-left corner of the window, y up (like Input::mousePosition)
//
// The world camera is the one tagged "MainCamera" (Camera::main()). UI lives in its own space of
// 1334 x 750 units seen by the UI camera (Camera::ui(), see CreateUICamera), which draws over the
// world; UI objects are on Layers::kUI.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"  // the component lookups of Component.h are defined there
#include "platform/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/Layers.h"
#include "platform/EnumBounds.h"

namespace murkwell {

enum class CameraClearFlags : std::int32_t {
  SolidColor = 0,  // fill the screen with backgroundColor before drawing
  DepthOnly = 1,   // draw over what earlier cameras drew
};
constexpr EnumBounds<CameraClearFlags> FieldBounds(CameraClearFlags) {
  return {CameraClearFlags::SolidColor, CameraClearFlags::DepthOnly};
}

class Camera final : public ComponentOf<Camera> {
 public:
  static constexpr const char* kTypeName = "Camera";
  static constexpr float kUIWidth = 1334;
  static constexpr float kUIHeight = 750;

  // --- authored fields ---------------------------------------------------------------------
  float orthographicSize = 5;  // half the view height, in units
  float depth = 0;             // cameras draw in ascending depth
  std::int32_t cullingMask = Layers::kEverything & ~Layers::Mask(Layers::kUI);
  Color backgroundColor{0.05f, 0.22f, 0.38f, 1};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;

  // --- finding cameras -----------------------------------------------------------------------
  // The first enabled camera tagged "MainCamera", or nullptr.
  static Camera* main();
  // The UI camera: the deepest enabled camera that sees the UI layer, or nullptr.
  static Camera* ui();
  // Every enabled camera of the running engine, in drawing order (ascending depth).
  static std::vector<Camera*> allCameras();
  // A new object "UICamera" on the UI layer with a camera showing the 1334 x 750 UI space
  // centred on its position (orthographic size 375, depth 10, drawing over the world).
  static Camera& CreateUICamera(Transform* parent = nullptr);

  // --- the view ---------------------------------------------------------------------------------
  float aspect() const;                 // screen width / height
  Vector2 viewSize() const;             // (aspect x 2 x orthographicSize, 2 x orthographicSize)
  float pixelsPerUnit() const;          // screen pixels per world unit
  bool Sees(int layer) const { return (cullingMask & Layers::Mask(layer)) != 0; }

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;  // z: depth in front of the camera
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // The camera's view as it stands now, for projecting many points: WorldToViewportPoint and
  // WorldToScreenPoint without reading the transform and the screen again for each one.
  struct Projection {
    Quaternion inverseRotation;
    Vector3 position;
    Vector2 view;
    float screenWidth = 0, screenHeight = 0;
    Vector3 ToViewport(Vector3 world) const {
      Vector3 local = inverseRotation * (world - position);
      return {local.x / view.x + 0.5f, local.y / view.y + 0.5f, local.z};
    }
    Vector3 ToScreen(Vector3 world) const {
      Vector3 v = ToViewport(world);
      return {v.x * screenWidth, v.y * screenHeight, v.z};
    }
  };
  Projection projection() const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;      // z: depth in front of the camera
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;

  // On screen: a point on the edge of the view counts as visible; bounds are visible when they
  // overlap the view (touching its edge counts).
  bool IsVisible(Vector3 world) const;
  bool IsVisible(const Bounds& bounds) const;
  // The part of the world the camera shows, as an axis-aligned rectangle (the whole turned view
  // when the camera is rotated).
  Rect ViewRect() const;

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;
  void DeclareFields(FieldVisitor& f) override;
};

// The UI projection: a world point seen by `game` turned into the local space of `uiParent`
// (world -> viewport of the game camera -> world of the UI camera -> local to the parent); z is 0.
Vector3 ProjectToUI(Vector3 worldPoint, const Transform& uiParent, const Camera& game, const Camera& ui);
// The same with Camera::main() and Camera::ui(); the point unchanged (z = 0) when either is missing.
Vector3 ProjectToUI(Vector3 worldPoint, const Transform& uiParent);

}  // namespace murkwell
