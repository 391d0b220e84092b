#pragma once
// The UI toolkit's front door: where UI space is, and what the player's touches are doing to it.
//
// UI space is the world seen by the UI camera (Camera::ui(), made with Camera::CreateUICamera):
// 750 units high and as wide as the screen's shape makes it (1334 on the reference screen). One
// UI unit is one pixel of the 1334 x 750 reference screen. Widgets (Widget.h) draw there, touch
// areas (TouchArea.h) take presses there.
//
// To place a UI object over something in the game world, use ProjectToUI (render/Camera.h): a
// world point seen by the game camera turned into the local space of a UI object.
//
// The toolkit, one component per file (each authored in scenes by its type name):
//   Widget.h     the base: rect, pivot, depth, colour and alpha that fades everything below
//   Label.h      text; Picture.h  an atlas sprite (sliced, filled) and ColorRect, a flat rect
//   Panel.h      alpha, depth and clipping for a subtree
//   TouchArea.h  the touch collider, and TouchHandler: press, drag, click and scroll
//   Button.h, Toggle.h, Grid.h, Anchor.h, Scroller.h
//   UiTween.h    AlphaTween, PositionTween, ScaleTween, SpringPosition
//   Spring.h     SpringLerp and SpringDampen;  Actions.h  handlers bound by name in scenes

#include "platform/Math.h"

namespace murkwell {

class Camera;
class GameObject;
class TouchArea;

class Ui {
 public:
  // The UI camera, or nullptr when the scene has none.
  static Camera* camera();

  // True when the touch was pressed on a widget's touch area or is over one now: the game's
  // "this touch belongs to the UI, don't steer with it".
  static bool IsTouchOnWidget(int fingerId);
  // True when a touch area lies under this screen point (pixels from the lower left).
  static bool IsOverWidget(Vector2 screenPoint);

  // The object whose touch area was pressed last (nullptr once it is gone).
  static GameObject* selectedObject();
  // The object whose touch area is under the mouse, or nullptr (worked out once a frame).
  static GameObject* hoveredObject();
  static TouchArea* hoveredArea();

  // Screen pixels to UI space and back (z = 0). Without a UI camera the point comes back unchanged.
  static Vector3 ScreenToWorld(Vector2 screenPoint);
  static Vector2 WorldToScreen(Vector3 uiPoint);
  // UI units per screen pixel (1 on the reference screen, 750 / height elsewhere).
  static float unitsPerPixel();

  // Where the last press or drag on a touch area hit, in UI space.
  static Vector3 lastHitPoint();
  static void SetLastHitPoint(Vector3 point);  // kept by the touch areas
};

}  // namespace murkwell
