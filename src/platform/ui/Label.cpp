/*
 * Measures text and turns it into draw items. AddDraws first refreshes the widget's size if
 * autoSize calls for it, then builds one text item hung from a point of the rectangle, and adds
 * the effect copies before the item itself. printedSize does the measuring, and MakePixelPerfect
 * stores the size along with the text, font size and wrap width it came from.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(Label);

Vector2 Label::printedSize() const {
  if (text.empty()) return {0, 0};
  auto lines = LayoutText(text, fontSize, wrapWidth, font);
  float w = 0;
  for (const TextLine& l : lines) w = std::max(w, l.width);
  // lineSpacing scales each line's height, the last included: 3 lines at 1.5 take 4.5 line
  // heights.
  return {w, LineHeight(fontSize, font) * lineSpacing * static_cast<float>(lines.size())};
}

void Label::MakePixelPerfect() {
  Vector2 s = printedSize();
  width = std::ceil(s.x);
  height = std::ceil(s.y);
  sizedText_ = text;
  sizedFontSize_ = fontSize;
  sizedWrap_ = wrapWidth;
}

void Label::AddDraws(DrawList& out, const DrawItem& base) {
  if (text.empty()) return;
  // Has to come before the anchor, which is computed from width.
  if (autoSize && (text != sizedText_ || fontSize != sizedFontSize_ || wrapWidth != sizedWrap_)) MakePixelPerfect();

  // The point of the rectangle the block hangs from: across by the alignment, up by the pivot.
  float across = alignment == TextAlign::Left ? 0.0f : alignment == TextAlign::Right ? 1.0f : 0.5f;
  // Relative to the pivot: with width 200 and pivot.x 0.5, Left gives -100, Center 0 and Right
  // 100.
  Vector2 anchor{(across - pivot.x) * width, 0};

  DrawItem item = Shifted(base, anchor);
  item.kind = DrawItem::Kind::Text;
  item.text = text;
  item.fontSize = fontSize;
  item.fontFamily = font;
  item.align = alignment;
  item.pivot = {across, pivot.y};
  item.maxWidth = wrapWidth;
  item.lineSpacing = lineSpacing;

  if (effect != LabelEffect::None) {
    Color c = effectColor;
    c.a *= item.color.a;
    Vector2 d = effectDistance;
    std::vector<Vector2> offsets;
    if (effect == LabelEffect::Shadow) offsets = {{d.x, -d.y}};
    else offsets = {{d.x, -d.y}, {-d.x, -d.y}, {d.x, d.y}, {-d.x, d.y}};
    for (Vector2 o : offsets) {
      DrawItem copy = Shifted(item, o);
      copy.color = c;
      copy.label = text + " (" + (effect == LabelEffect::Shadow ? "shadow" : "outline") + ")";
      out.Add(std::move(copy));
    }
  }
  // Moved only now, because the copies above are made from it.
  out.Add(std::move(item));
}

void Label::DeclareFields(FieldVisitor& f) {
  Widget::DeclareFields(f);
  f.Field("text", text);
  f.Field("fontSize", fontSize, Limits::Above(0));
  f.Field("font", font);
  f.Field("alignment", alignment);
  f.Field("wrapWidth", wrapWidth, Limits::AtLeast(0));
  f.Field("lineSpacing", lineSpacing);
  f.Field("autoSize", autoSize);
  f.Field("effect", effect);
  f.Field("effectColor", effectColor);
  f.Field("effectDistance", effectDistance);
}

}  // namespace murkwell
