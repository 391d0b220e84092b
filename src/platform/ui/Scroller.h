#pragma once
// A scroll view: the content (a child transform) moves inside the clip of the panel on the
// scroller's object when the player drags anywhere over it (its own touch area, or any touch area
// inside the content) or turns the mouse wheel over it.
//
//  - movement limits the motion to one axis, or none (Free).
//  - Let go mid-drag and the content glides on with the speed it had (times momentum), dying away
//    with dampenStrength (a spring damping, see Spring.h).
//  - restrictWithinPanel keeps the content's widgets covering the clip: dragged past an edge it
//    follows half as far, and once let go it springs back (springStrength). Content smaller than
//    the clip rests against its start (left, or top).
//  - centerOnChild: when let go, it springs (centerStrength) to put the content's child nearest
//    the clip's centre on it and raises onCenter(child); CenterOn(child) does that from code.
//    Wheel steps then go one child at a time, and the edges are not enforced (the first and last
//    child may sit at the centre).
// All of it runs on real time, so lists scroll while the game is paused.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/render/Rect.h"
#include "platform/ui/TouchArea.h"
#include "platform/EnumBounds.h"

namespace murkwell {

class Transform;

class Scroller final : public ComponentOf<Scroller>, public TouchHandler {
 public:
  static constexpr const char* kTypeName = "Scroller";
  enum class Movement : std::int32_t { Horizontal = 0, Vertical = 1, Free = 2 };
  friend constexpr EnumBounds<Movement> FieldBounds(Movement) { return {Movement::Horizontal, Movement::Free}; }

  // --- authored fields ---------------------------------------------------------------------
  Ref<Transform> content;
  Movement movement = Movement::Vertical;
  float momentum = 1;
  float dampenStrength = 9;
  bool restrictWithinPanel = true;
  float springStrength = 13;
  float scrollWheelFactor = 60;  // UI units per wheel step
  bool centerOnChild = false;
  float centerStrength = 8;

  Event<Transform*> onCenter;

  bool isDragging() const { return pressed_; }
  Vector2 velocity() const { return velocity_; }
  // The child it last centred on (or is centring on), or nullptr.
  Transform* centeredChild() const { return centered_.get(); }

  // The visible area in the scroller's own units: the panel's clip, or nothing (zero size) when
  // there is no clipping panel on this object.
  Rect viewRect() const;
  // The box around the content's active widgets, in the scroller's own units (zero size when it
  // has none).
  Rect contentBounds() const;
  // How far the content must move (scroller units) to satisfy restrictWithinPanel; zero when it
  // is in place.
  Vector2 RestrictOffset() const;

  // Springs the content so that `child` (anywhere under the content) sits at the view's centre.
  void CenterOn(Transform& child);
  // Moves the content by `delta` in the scroller's own units (along the allowed axes).
  void MoveContent(Vector2 delta);
  // Stops gliding, springing and centring.
  void Stop();

  void OnPress(bool pressed, const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnScroll(const PointerEvent& e) override;

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Vector2 Allowed(Vector2 v) const;
  Vector2 ScreenDeltaToLocal(Vector2 pixels) const;
  Vector2 LocalOf(const Transform& t) const;  // a transform's position in scroller units
  Transform* NearestChild(Vector2 point) const;
  Transform* NeighbourChild(int direction) const;

  bool pressed_ = false;
  Vector2 velocity_;  // scroller units per second
  double lastDragTime_ = 0;
  bool centring_ = false;
  Vector2 centreTarget_;  // where the content's origin goes (scroller units)
  Ref<Transform> centered_;
};

}  // namespace murkwell
