#pragma once
// The on-screen joystick of the HUD: a base that jumps to where the thumb lands, a knob dragged
// inside a circle of ClampRadius UI units that springs home when let go, and the dash button,
// which sits on the other side of the screen from the thumb.
//
// The steering input is the knob's offset from the base divided by ClampRadius (inside the unit
// circle). Presses and drags come from the TouchArea on the joystick's own object, which the
// joystick keeps over the whole screen wherever the base has jumped to.

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ui/TouchArea.h"

namespace murkwell {

class Panel;
class Transform;
class Widget;

// The plane a drag is projected on: the points p with Dot(normal, p) = distance.
struct DragPlane {
  Vector3 normal{0, 0, -1};
  float distance = 0;
  static DragPlane Through(Vector3 point, Vector3 normal);
  // Where the UI camera's ray through `screenPoint` meets the plane; false when it runs parallel.
  bool Raycast(Vector2 screenPoint, Vector3& hit) const;
};

class UIJoyStick : public ComponentOf<UIJoyStick>, public TouchHandler {
 public:
  static constexpr const char* kTypeName = "UIJoyStick";

  // --- fields, in declaration order ------------------------------------------------------------
  float joyStickPosX = 0;       // the steering input, knob offset / ClampRadius
  float joyStickPosY = 0;
  float posDivision = 0.01f;    // 1 / ClampRadius, set when created
  Ref<Transform> target;        // the knob; its local position is the offset from the base
  Vector3 scale{1, 1, 1};       // axis weights of the scroll drift
  float scrollWheelFactor = 0;
  bool restrictWithinPanel = false;
  float ClampRadius = 100;      // largest knob offset, UI units
  DragPlane mPlane;             // fixed when a press starts
  Vector3 mLastPos;             // last drag point on the plane
  Ref<Panel> mPanel;            // the panel holding the knob, found on demand
  bool mPressed = false;        // the knob is held
  Vector3 mMomentum;            // velocity of the scroll drift
  float mScroll = 0;            // pending scroll amount
  Bounds mBounds;               // knob bounds relative to the panel
  Ref<Widget> ButtonDash;       // the dash button
  RoutineHandle _springUpdateCotourtine;  // the knob's return to the centre
  Vector3 targetPosition;       // the knob's rest position
  float strength = 10;          // spring strength of the return
  bool ignoreTimeScale = false; // the return runs on real time
  float mThreshold = 0;         // distance at which the return snaps to rest; computed once
  QuietEvent<> DashTouched;     // the dash button was touched; the player dashes

  // The base is lit.
  bool IsActive() const { return _isActive; }

  Vector3 MoveInput() const { return {joyStickPosX, joyStickPosY, 0}; }
  void SetActive(bool value);
  void SetActiveJoyStick(bool value);
  void SetActiveBtnDash(bool value);
  void AssignPositionButtonDash(bool isTapOnLeft);
  void DashButtonTouched();
  void CallPress(bool value);
  // Nothing to let go of: the knob follows the toolkit's own release.
  void ReleaseJoystickTouch() {}

  // --- the toolkit's touch events ----------------------------------------------------------------
  void OnPress(bool pressed, const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnScroll(const PointerEvent& event) override;

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine SpringPositionUpdate();
  void Press(bool pressed);
  Widget* BaseWidget() const;
  Panel* FindPanel();
  // Lays the touch area over the whole screen, in the base's own space.
  void CoverScreen();

  bool _isActive = false;
};

}  // namespace murkwell
