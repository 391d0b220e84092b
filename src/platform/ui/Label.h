#pragma once
// A line (or block) of text in UI space.
//
// Placement: the text block sits in the widget's rectangle by the alignment across (left edge,
// centre or right edge of the rectangle) and by the pivot upwards (a top pivot hangs the text from
// the top of the rectangle, a centre pivot centres it). Lines are aligned inside the block the
// same way. With wrapWidth > 0 lines break at spaces to fit that width.
//
// MakePixelPerfect (or autoSize, which does it whenever the text changes) makes the widget's
// size the printed size of the text, rounded up to whole units.
//
// Effects: Shadow draws one copy of the text in effectColor, effectDistance to the right and
// down, under the text; Outline draws four, one at each diagonal. Both fade with the label.

#include <cstdint>
#include <string>

#include "platform/Math.h"
#include "platform/text/Text.h"
#include "platform/ui/Widget.h"
#include "platform/EnumBounds.h"

namespace murkwell {

enum class LabelEffect : std::int32_t { None = 0, Shadow = 1, Outline = 2 };
constexpr EnumBounds<LabelEffect> FieldBounds(LabelEffect) { return {LabelEffect::None, LabelEffect::Outline}; }

class Label final : public ComponentOf<Label, Widget> {
 public:
  static constexpr const char* kTypeName = "Label";

  // --- authored fields ---------------------------------------------------------------------
  std::string text;
  float fontSize = 32;
  std::string font;  // a family name; empty: the default family
  TextAlign alignment = TextAlign::Center;
  float wrapWidth = 0;
  float lineSpacing = 1;
  bool autoSize = false;
  LabelEffect effect = LabelEffect::None;
  Color effectColor = Color::Black();
  Vector2 effectDistance{2, 2};

  // The size the text takes when printed (widest line, stacked line heights).
  Vector2 printedSize() const;
  void MakePixelPerfect() override;

  void DeclareFields(FieldVisitor& f) override;

 protected:
  void AddDraws(DrawList& out, const DrawItem& base) override;

 private:
  // What autoSize last measured, so it measures again only when something changed.
  std::string sizedText_;
  float sizedFontSize_ = -1, sizedWrap_ = -1;
};

}  // namespace murkwell
