/*
 * Turns a sprite name or pointer, plus the object's transform, into draw items and world bounds.
 * The sprite is resolved lazily: setting a name only stores it, and the next call to sprite()
 * looks it up and caches the pointer until the name differs from the one last resolved. Setting a
 * pointer fills both names at once, so no lookup follows. Enabling registers the renderer as a
 * draw source, after which CollectDraws supplies its item.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(SpriteRenderer);

const Sprite* SpriteRenderer::sprite() const {
  if (resolvedName_ != spriteName_) {
    sprite_ = SpriteAtlas::Find(spriteName_);
    // Recorded even when the lookup found nothing, so an unknown name isn't searched for again
    // until it changes.
    resolvedName_ = spriteName_;
    setFrom_ = nullptr;
  }
  return sprite_;
}

void SpriteRenderer::SetSprite(std::string_view name) {
  spriteName_ = std::string(name);
  setFrom_ = nullptr;
}

// Reached when the inline check in SetSprite fails. If the names already match this sprite,
// restoring setFrom_ is enough and no string is copied; this happens after DeclareFields cleared
// it without a change of name.
void SpriteRenderer::SetOtherSprite(const Sprite* sprite) {
  if (sprite && sprite == sprite_ && resolvedName_ == spriteName_ && spriteName_ == sprite->name) {
    setFrom_ = sprite;
    return;
  }
  sprite_ = sprite;
  spriteName_ = sprite ? sprite->name : std::string();
  // Equal names keep sprite() from looking up, so a sprite that isn't in the atlas can be shown by
  // pointer too. A null sprite leaves both names empty.
  resolvedName_ = spriteName_;
  setFrom_ = sprite;
}

bool SpriteRenderer::WorldCorners(Vector3 corners[4]) const {
  const Sprite* s = sprite();
  if (!s) return false;
  Rect r = s->localRect();
  float x0 = r.xMin(), x1 = r.xMax(), y0 = r.yMin(), y1 = r.yMax();
  // A flip mirrors the image about the pivot.
  if (flipX_) std::swap(x0, x1), x0 = -x0, x1 = -x1;
  // Swapping and negating keeps y0 below y1: a range of -0.25 to 0.75 becomes -0.75 to 0.25.
  if (flipY_) std::swap(y0, y1), y0 = -y0, y1 = -y1;
  Matrix4x4 m = transform().localToWorldMatrix();
  corners[0] = m.MultiplyPoint({x0, y0, 0});
  corners[1] = m.MultiplyPoint({x1, y0, 0});
  corners[2] = m.MultiplyPoint({x1, y1, 0});
  corners[3] = m.MultiplyPoint({x0, y1, 0});
  return true;
}

Bounds SpriteRenderer::bounds() const {
  Vector3 c[4];
  if (!WorldCorners(c)) return Bounds(transform().position(), {});
  Vector3 lo = c[0], hi = c[0];
  // Rotation can put any corner at an extreme, so all four are compared on each axis.
  for (const Vector3& p : c) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  Bounds b;
  b.SetMinMax(lo, hi);
  return b;
}

bool SpriteRenderer::isVisible() const {
  if (!isActiveAndEnabled() || !sprite()) return false;
  Bounds b = bounds();
  int layer = gameObject().layer();
  for (Camera* cam : Camera::allCameras())
    if (cam->Sees(layer) && cam->IsVisible(b)) return true;
  return false;
}

void SpriteRenderer::OnEnable() { RegisterDrawSource(); }
void SpriteRenderer::OnDisable() { UnregisterDrawSource(); }
// Also covers a renderer destroyed without OnDisable having run.
SpriteRenderer::~SpriteRenderer() { UnregisterDrawSource(); }

void SpriteRenderer::CollectDraws(DrawList& out) {
  const Sprite* s = sprite();
  // A fully transparent sprite adds no item.
  if (!s || color_.a <= 0) return;
  DrawItem item = DrawItem::SpriteAt(s, transform().localToWorldMatrix(), color_);
  item.flipX = flipX_;
  item.flipY = flipY_;
  item.layer = gameObject().layer();
  item.sortingLayer = SortingLayers::IndexOf(sortingLayerName_);
  item.sortingOrder = sortingOrder_;
  out.Add(std::move(item));
}

void SpriteRenderer::DeclareFields(FieldVisitor& f) {
  setFrom_ = nullptr;  // the name may be written
  f.Field("sprite", spriteName_);
  f.Field("color", color_);
  f.Field("flipX", flipX_);
  f.Field("flipY", flipY_);
  f.Field("sortingLayerName", sortingLayerName_);
  f.Field("sortingOrder", sortingOrder_);
}

}  // namespace murkwell
