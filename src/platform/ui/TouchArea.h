#pragma once
// The touch collider of a UI object: a rectangle that takes presses. It registers with the input
// module as a pointer target while it is active and enabled (switching it off makes the object
// untouchable) and hands the touches it gets to the TouchHandler components of its own object
// (Button, Toggle, the game's own) and to the nearest Scroller above it, so dragging a button in
// a list scrolls the list.
//
// The rectangle is the widget's on the same object unless `size` is set: then it is `size`
// centred on `center` (the object's own units). Its touch order is its widget's (panel depth x
// 1000 + depth), or panel depth x 1000 + `depth` without one; a clipping panel hides the part of
// it outside the clip from touches too.

#include <cstdint>

#include "platform/Component.h"
#include "platform/input/PointerTarget.h"
#include "platform/render/Rect.h"

namespace murkwell {

// What a component on a touch area's object hears.
class TouchHandler {
 public:
  virtual ~TouchHandler() = default;
  // pressed: the touch went down on the area; released: it went up (event.overTarget tells
  // whether still over it).
  virtual void OnPress(bool /*pressed*/, const PointerEvent& /*event*/) {}
  virtual void OnDrag(const PointerEvent& /*event*/) {}
  // Down and up over the area without wandering further than a click may.
  virtual void OnClick(const PointerEvent& /*event*/) {}
  virtual void OnScroll(const PointerEvent& /*event*/) {}
};

class TouchArea final : public ComponentOf<TouchArea>, public PointerTarget {
 public:
  static constexpr const char* kTypeName = "TouchArea";

  // --- authored fields ---------------------------------------------------------------------
  Vector2 size{};    // zero: the widget's rectangle
  Vector2 center{};
  std::int32_t depth = 0;

  Rect localRect() const;
  bool isPressed() const { return pressCount_ > 0; }
  bool isHovered() const;

  bool HitTest(const Vector2& screenPoint) const override;
  int PointerDepth() const override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;
  void OnScroll(const PointerEvent& e) override;

  void OnEnable() override;
  void OnDisable() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  template <class F> void Send(F&& call);
  int pressCount_ = 0;  // touches held down on it
};

}  // namespace murkwell
