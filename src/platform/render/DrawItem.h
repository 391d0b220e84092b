#pragma once
// What the renderer draws: sprites, text and filled rectangles, each with an object layer (the
// cameras that see it), a sorting layer and order, a transform into the world (or UI space), a
// colour and an optional clip rectangle.
//
// Two ways to hand items over:
//  - a DrawSource (a component that draws every frame, like SpriteRenderer or a UI widget)
//    registers itself while enabled and is asked for its items during each frame's drawing;
//  - Draw::Submit adds one item to the next drawing only (an immediate-mode shape).
//
// Inside one camera items are drawn back to front by sorting layer, then sorting order, then
// depth (a larger z is farther away and drawn first), then the order they were handed over.

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/Layers.h"
#include "platform/text/Text.h"
#include "platform/EnumBounds.h"

namespace murkwell {

struct Sprite;

// How much of a sprite a fill shows (growth bars, charge dials).
enum class FillMethod {
  None,
  Horizontal,  // from the left (or the right when fillFromEnd)
  Vertical,    // from the bottom (or the top when fillFromEnd)
  Radial360,   // clockwise from the top (anticlockwise when fillFromEnd)
};
constexpr EnumBounds<FillMethod> FieldBounds(FillMethod) { return {FillMethod::None, FillMethod::Radial360}; }

struct DrawItem {
  enum class Kind { Sprite, Text, Rect };
  Kind kind = Kind::Sprite;

  int layer = Layers::kDefault;  // the object layer; Layers::kUI puts the item in UI space
  int sortingLayer = SortingLayers::DefaultIndex();
  int sortingOrder = 0;
  Matrix4x4 transform;  // from the item's own units into the world of its layer
  Color color = Color::White();

  // Clipping: only the part inside clipRect (world units of the item's space, axis-aligned) shows.
  bool clipped = false;
  Rect clipRect;

  // --- Kind::Sprite -------------------------------------------------------------------------
  const Sprite* sprite = nullptr;  // nullptr draws nothing
  bool flipX = false, flipY = false;  // mirrored about the pivot
  // Zero: the sprite's own size. Otherwise the sprite is stretched to this size about its pivot,
  // or, when `sliced` and the sprite has a border, its corners keep their size and the middle
  // stretches.
  Vector2 size{};
  bool sliced = false;
  FillMethod fill = FillMethod::None;
  float fillAmount = 1;
  bool fillFromEnd = false;

  // --- Kind::Text -----------------------------------------------------------------------------
  std::string text;         // UTF-8; '\n' breaks lines
  float fontSize = 32;      // in the item's units
  std::string fontFamily;   // empty: the default family
  TextAlign align = TextAlign::Center;  // of each line inside the block
  Vector2 pivot{0.5f, 0.5f};  // the point of the text block at the origin (0..1 from lower left)
  float maxWidth = 0;       // > 0 wraps at spaces
  float lineSpacing = 1;    // times the font's line height

  // --- Kind::Rect -------------------------------------------------------------------------------
  Rect rect;  // in the item's units

  // What the frame record calls the item (the sprite name or the text when empty).
  std::string label;

  // Shorthands.
  static DrawItem SpriteAt(const Sprite* sprite, const Matrix4x4& transform, Color color = Color::White());
  static DrawItem TextAt(std::string text, float fontSize, const Matrix4x4& transform,
                         Color color = Color::White());
  static DrawItem RectAt(Rect rect, const Matrix4x4& transform, Color color);
};

// The items of one drawing.
class DrawList {
 public:
  void Add(DrawItem item) { items_.push_back(std::move(item)); }
  const std::vector<DrawItem>& items() const { return items_; }
  std::vector<DrawItem>& items() { return items_; }
  void Clear() { items_.clear(); }
  bool empty() const { return items_.empty(); }

 private:
  std::vector<DrawItem> items_;
};

// Something that draws every frame. Register while enabled (OnEnable / OnDisable); the
// destructor unregisters, so a source never outlives its registration.
class DrawSource {
 public:
  DrawSource() = default;
  DrawSource(const DrawSource&) {}  // a copy starts unregistered
  DrawSource& operator=(const DrawSource&) { return *this; }
  virtual ~DrawSource();

  // Adds this frame's items. Called once per drawing, for the running engine only.
  virtual void CollectDraws(DrawList& out) = 0;

 protected:
  void RegisterDrawSource();    // with the running engine
  void UnregisterDrawSource();
};

namespace Draw {
// Adds one item to the next drawing only (call it every frame to keep something on screen).
void Submit(DrawItem item);
}  // namespace Draw

}  // namespace murkwell
