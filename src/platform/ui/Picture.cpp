#include "platform/ui/Picture.h"

#include "platform/GameObject.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(Picture);
MURKWELL_REGISTER_COMPONENT(ColorRect);

const Sprite* Picture::sprite() const { return spriteName.empty() ? nullptr : SpriteAtlas::Find(spriteName); }

void Picture::MakePixelPerfect() {
  // The size as drawn: a sprite painted into fewer pixels keeps the size its picture was made for.
  if (const Sprite* s = sprite()) SetSize({s->drawnW(), s->drawnH()});
}

void Picture::AddDraws(DrawList& out, const DrawItem& base) {
  const Sprite* s = sprite();
  if (!s || width <= 0 || height <= 0) return;
  if (fill != FillMethod::None && fillAmount <= 0) return;
  // The renderer places a sprite around its own pivot (mirrored about it when flipped); move it
  // so it covers the widget's rect.
  float px = flipX ? 1 - s->pivot.x : s->pivot.x, py = flipY ? 1 - s->pivot.y : s->pivot.y;
  Vector2 offset{(px - pivot.x) * width, (py - pivot.y) * height};
  DrawItem item = Shifted(base, offset);
  item.kind = DrawItem::Kind::Sprite;
  item.sprite = s;
  item.size = size();
  item.sliced = sliced;
  item.fill = fill;
  item.fillAmount = fillAmount;
  item.fillFromEnd = fillFromEnd;
  item.flipX = flipX;
  item.flipY = flipY;
  out.Add(std::move(item));
}

void Picture::DeclareFields(FieldVisitor& f) {
  Widget::DeclareFields(f);
  f.Field("spriteName", spriteName);
  f.Field("sliced", sliced);
  f.Field("fill", fill);
  f.Field("fillAmount", fillAmount);
  f.Field("fillFromEnd", fillFromEnd);
  f.Field("flipX", flipX);
  f.Field("flipY", flipY);
}

void ColorRect::AddDraws(DrawList& out, const DrawItem& base) {
  if (width <= 0 || height <= 0) return;
  DrawItem item = base;
  item.kind = DrawItem::Kind::Rect;
  item.rect = localRect();
  item.label = gameObject().name();
  out.Add(std::move(item));
}

}  // namespace murkwell
