#pragma once
// Widget hit-testing. A widget that takes presses implements PointerTarget and registers while
// it is enabled. Every frame, after the touches are updated, the input module sends:
//   OnPointerDown   to the top target under a touch that began (it becomes that touch's target
//                   and the selected target)
//   OnPointerDrag   to the touch's target every frame the touch moved
//   OnPointerUp     to the touch's target when the touch ends (event.overTarget: still over it)
//   OnPointerClick  after OnPointerUp, when the touch ended over its target and never dragged
//                   further than kClickSlop pixels from where it went down
//   OnScroll        to the top target under the mouse when the wheel turned
// "Top" is the highest PointerDepth(); between equal depths the target registered last wins.
// While widget input is switched off (EventSystem::InputAllowed() is false, during a fade) no
// touch presses a target and nothing is clicked or scrolled; a press already held still gets its
// OnPointerUp (overTarget false).
//
// The game asks "is this touch on a widget" with PointerTargets::IsTouchOnTarget(fingerId) (the
// touch was pressed on a target or is over one now).

#include <vector>

#include "platform/Math.h"
#include "platform/render/Rect.h"

namespace murkwell {

class Camera;
class Transform;

struct PointerEvent {
  int fingerId = 0;
  Vector2 position;       // screen pixels from the lower-left corner
  Vector2 delta;          // since the last frame
  Vector2 pressPosition;  // where the touch went down
  bool overTarget = true; // (up) whether the touch ended over the target it pressed
  bool dragged = false;   // moved beyond kClickSlop since it went down
  Vector2 scroll;         // (scroll) wheel steps
};

class PointerTarget {
 public:
  PointerTarget() = default;
  PointerTarget(const PointerTarget&) {}  // a copy starts unregistered
  PointerTarget& operator=(const PointerTarget&) { return *this; }
  virtual ~PointerTarget();

  // Whether `screenPoint` (pixels from the lower left) is on this target. The point comes by
  // reference: a target is often a second base, and in the browser build the call through that
  // base's this-adjusting stub is a tail call which loses a point passed by value.
  virtual bool HitTest(const Vector2& screenPoint) const = 0;
  // Higher is nearer the player (drawn over lower ones).
  virtual int PointerDepth() const { return 0; }

  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnScroll(const PointerEvent&) {}

 protected:
  void RegisterPointerTarget();    // with the running engine
  void UnregisterPointerTarget();  // also lets go of any touch pressed on it
};

class PointerTargets {
 public:
  static constexpr float kClickSlop = 12;  // pixels a click may wander

  // The top target under `screenPoint`, or nullptr.
  static PointerTarget* TargetAt(Vector2 screenPoint);
  // The target the touch went down on (while it is held or in the frame it ended), or nullptr.
  static PointerTarget* PressedBy(int fingerId);
  static bool IsTouchOnTarget(int fingerId);
  static bool IsOverTarget(Vector2 screenPoint) { return TargetAt(screenPoint) != nullptr; }
  // The target pressed last (nullptr once it unregisters).
  static PointerTarget* selected();
  // Registered targets of the running engine.
  static std::vector<PointerTarget*> All();

  // Whether `screenPoint` seen through `camera` falls inside `localRect` of `transform` (the rect
  // in the transform's own units; edges count). The usual HitTest of a rectangular widget.
  static bool HitRect(const Camera& camera, const Transform& transform, const Rect& localRect,
                      Vector2 screenPoint);
};

}  // namespace murkwell
