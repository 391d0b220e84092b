#pragma once
// Keeps its object at a side or corner of the screen as the UI camera sees it, whatever the
// screen's shape: the point is the side's place on the screen, moved by relativeOffset (fractions
// of the screen's width and height) and then by pixelOffset (UI units, which are pixels of the
// 1334 x 750 reference screen). The object keeps its own z.
//
// It places the object every frame (so a changed offset or a resized window shows at once), or
// only when it starts with runOnlyOnce. Without a UI camera it leaves the object where it is.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/EnumBounds.h"

namespace murkwell {

class Anchor final : public ComponentOf<Anchor> {
 public:
  static constexpr const char* kTypeName = "Anchor";
  enum class Side : std::int32_t {
    TopLeft = 0, Top = 1, TopRight = 2,
    Left = 3, Center = 4, Right = 5,
    BottomLeft = 6, Bottom = 7, BottomRight = 8,
  };
  friend constexpr EnumBounds<Side> FieldBounds(Side) { return {Side::TopLeft, Side::BottomRight}; }

  // --- authored fields ---------------------------------------------------------------------
  Side side = Side::Center;
  Vector2 relativeOffset{};
  Vector2 pixelOffset{};
  bool runOnlyOnce = false;

  // Where the side's point is in UI space (false without a UI camera).
  bool AnchorPoint(Vector3& out) const;
  // Puts the object there now.
  void Reposition();

  void Start() override;
  void Update() override;
  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
