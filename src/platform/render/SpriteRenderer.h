#pragma once
// Draws one sprite at its object's position, rotation and scale. The sprite is mirrored about its
// pivot by flipX / flipY, tinted by color (alpha included) and drawn by every camera that sees
// the object's layer, ordered by sorting layer and order (see DrawItem.h).

#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/GameObject.h"  // the component lookups of Component.h are defined there
#include "platform/render/Rect.h"
#include "platform/render/DrawItem.h"
#include "platform/render/Sprite.h"

namespace murkwell {

class SpriteRenderer final : public ComponentOf<SpriteRenderer>, public DrawSource {
 public:
  static constexpr const char* kTypeName = "SpriteRenderer";

  const Sprite* sprite() const;
  // The sprite by name ("" shows nothing); an unknown name shows nothing and is logged once.
  void SetSprite(std::string_view name);
  void SetSprite(const Sprite* sprite) {
    // An animator sets the same frame again most frames: that changes nothing and copies no names.
    if (sprite && sprite == sprite_ && sprite == setFrom_) return;  // the names are still its own
    SetOtherSprite(sprite);
  }
  const std::string& spriteName() const { return spriteName_; }

  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool flipX() const { return flipX_; }
  void SetFlipX(bool flip) { flipX_ = flip; }
  bool flipY() const { return flipY_; }
  void SetFlipY(bool flip) { flipY_ = flip; }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }

  // The world box around the drawn sprite (after scale, rotation and flip); zero size at the
  // object's position when there is no sprite.
  Bounds bounds() const;
  // True while the sprite is inside the view of an enabled camera that sees its layer and the
  // renderer is active and enabled.
  bool isVisible() const;

  void OnEnable() override;
  void OnDisable() override;
  void CollectDraws(DrawList& out) override;
  void DeclareFields(FieldVisitor& f) override;
  ~SpriteRenderer() override;

  // The sprite's four corners in the world (lower-left, lower-right, upper-right, upper-left of
  // the drawn image, after flips). False when there is no sprite.
  bool WorldCorners(Vector3 corners[4]) const;

 private:
  void SetOtherSprite(const Sprite* sprite);
  std::string spriteName_;
  mutable const Sprite* sprite_ = nullptr;
  mutable std::string resolvedName_;  // the name sprite_ was looked up for
  // The sprite the last SetSprite(const Sprite*) showed, while spriteName_ and resolvedName_ are
  // still its name (set back to nullptr by anything else that writes them).
  mutable const Sprite* setFrom_ = nullptr;
  Color color_ = Color::White();
  bool flipX_ = false, flipY_ = false;
  std::string sortingLayerName_ = "Default";
  int sortingOrder_ = 0;
};

}  // namespace murkwell
