/*
 * Builds draw items and hands them over in two ways: a DrawSource stays in a registry until it
 * unregisters, while Draw::Submit passes a single item straight to the current Renderer. The
 * factories set the kind and its main fields and leave the rest, such as layer and sorting, at
 * DrawItem's defaults for the caller to change.
 */
#include "platform/render/DrawItem.h"

#include "platform/render/Registry.h"
#include "platform/render/Renderer.h"

namespace murkwell {

DrawItem DrawItem::SpriteAt(const Sprite* sprite, const Matrix4x4& transform, Color color) {
  DrawItem item;
  item.kind = Kind::Sprite;
  item.sprite = sprite;
  item.transform = transform;
  item.color = color;
  return item;
}

DrawItem DrawItem::TextAt(std::string text, float fontSize, const Matrix4x4& transform, Color color) {
  DrawItem item;
  item.kind = Kind::Text;
  item.text = std::move(text);
  item.fontSize = fontSize;
  item.transform = transform;
  item.color = color;
  return item;
}

DrawItem DrawItem::RectAt(Rect rect, const Matrix4x4& transform, Color color) {
  DrawItem item;
  item.kind = Kind::Rect;
  item.rect = rect;
  item.transform = transform;
  item.color = color;
  return item;
}

DrawSource::~DrawSource() { UnregisterDrawSource(); }
void DrawSource::RegisterDrawSource() { detail::RegistryOf<DrawSource>().Add(this); }
void DrawSource::UnregisterDrawSource() { detail::RegistryOf<DrawSource>().Remove(this); }

void Draw::Submit(DrawItem item) {
  // Without a current renderer the item is dropped.
  if (Renderer* r = Renderer::Current()) r->AddImmediate(std::move(item));
}

}  // namespace murkwell
