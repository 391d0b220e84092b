#pragma once
// A sprite from the atlas by name, drawn into the widget's rectangle: stretched to it, or sliced
// (the sprite's border keeps its size and the middle stretches), tinted by the widget's colour.
//
// Fill shows part of it, for growth and ability bars and dials: Horizontal fills from the left
// (from the right with fillFromEnd), Vertical from the bottom (from the top), Radial360 clockwise
// from the top (anticlockwise); fillAmount 0.6 shows 60 %.
//
// MakePixelPerfect gives the widget the sprite's own size in pixels (one UI unit per pixel; for a
// sprite painted into fewer pixels, the pixels it was drawn with). An
// unknown or empty sprite name draws nothing (an unknown one is logged once).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/render/DrawItem.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Widget.h"

namespace murkwell {

class Picture final : public ComponentOf<Picture, Widget> {
 public:
  static constexpr const char* kTypeName = "Picture";

  // --- authored fields ---------------------------------------------------------------------
  std::string spriteName;
  bool sliced = false;
  FillMethod fill = FillMethod::None;
  float fillAmount = 1;
  bool fillFromEnd = false;
  bool flipX = false;
  bool flipY = false;

  // The sprite named by spriteName, or nullptr.
  const Sprite* sprite() const;
  void SetSprite(std::string_view name) { spriteName = name; }
  void MakePixelPerfect() override;

  void DeclareFields(FieldVisitor& f) override;

 protected:
  void AddDraws(DrawList& out, const DrawItem& base) override;
};

// A plain rectangle of the widget's colour: backdrops, dimmers, placeholders.
class ColorRect final : public ComponentOf<ColorRect, Widget> {
 public:
  static constexpr const char* kTypeName = "ColorRect";

 protected:
  void AddDraws(DrawList& out, const DrawItem& base) override;
};

}  // namespace murkwell
