#pragma once
// The base of everything drawn in UI space: a rectangle of width x height UI units placed around
// its pivot (0..1 from the lower-left corner; (0.5, 0.5) centres it on the object), a colour and a
// depth.
//
// Drawing. A widget draws while it is active and enabled, always in UI space (Layers::kUI, the
// "UI" sorting layer), whatever its object's layer. Inside one camera, widgets are ordered by
// their panel's depth, then their own depth (larger is nearer), then z and the order they were
// made. A widget whose final alpha is 0 draws nothing.
//
// Alpha. color.a is the widget's alpha, and it fades everything below it: the alpha a widget is
// drawn with is its own times that of every widget and panel on its object's ancestors (and of a
// panel on its own object). A button's label fades with the button; a panel fades its subtree.
//
// Tint. A runtime colour (not authored) that multiplies the drawn colour of this widget only;
// buttons use it for their pressed, hover and disabled looks, so the game's own colour and alpha
// changes stay untouched.
//
// Clipping. Inside a panel that clips (Panel.h), only the part within the clip rectangle shows.

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/DrawItem.h"
#include "platform/render/Rect.h"

namespace murkwell {

class Panel;
class Widget;

// The widgets and panels on an object and its ancestors, found once and kept while no object on
// the way up changes parent or components (checked by walking up, without looking anything up).
class AlphaSources {
 public:
  // The product of the alphas of the widgets and panels on the object's ancestors.
  float Above(const GameObject& object);
  Panel* OwnPanel(const GameObject& object);      // the panel on the object itself
  Panel* NearestPanel(const GameObject& object);  // on the object itself or the nearest above

 private:
  struct Link {
    const GameObject* object;
    std::uint64_t version;  // its componentsVersion when the link was made
    Widget* widget;
    Panel* panel;
  };
  void Check(const GameObject& object);
  std::vector<Link> links_;  // the object itself, its parent, ... up to the root
};

class Widget : public Component, public DrawSource {
 public:
  // --- authored fields ---------------------------------------------------------------------
  float width = 100;
  float height = 100;
  Vector2 pivot{0.5f, 0.5f};
  std::int32_t depth = 0;
  Color color = Color::White();

  // --- runtime ---------------------------------------------------------------------------------
  Color tint = Color::White();

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  Vector2 size() const { return {width, height}; }
  void SetSize(Vector2 s) {
    width = s.x;
    height = s.y;
  }
  // The rectangle in the object's own units, around the pivot.
  Rect localRect() const { return Rect::AroundPivot(size(), pivot); }
  // The rectangle's corners in UI space: lower-left, lower-right, upper-right, upper-left.
  void WorldCorners(Vector3 corners[4]) const;

  // The alpha it is drawn with (its own times everything above it).
  float finalAlpha() const;
  // The colour it is drawn with: colour x tint, with the final alpha.
  Color drawColor() const;
  // The panel it belongs to (on its own object or the nearest above), or nullptr.
  Panel* panel() const;
  // The order it draws and takes touches in: panel depth x 1000 + depth.
  int drawOrder() const;

  // Sizes the widget to its content (a label to its text, a picture to its sprite's pixels).
  virtual void MakePixelPerfect() {}

  void OnEnable() override;
  void OnDisable() override;
  void DeclareFields(FieldVisitor& f) override;
  void CollectDraws(DrawList& out) final;

 protected:
  // Adds this frame's items; `base` carries the layer, order, transform, colour and clip.
  virtual void AddDraws(DrawList& out, const DrawItem& base) = 0;
  // `base` moved by an offset in the widget's own units.
  static DrawItem Shifted(const DrawItem& base, Vector2 offset);

 private:
  mutable AlphaSources sources_;
};

// The product of the alphas of the widgets and panels on the ancestors of `object` (not the
// object itself).
float AlphaAbove(const GameObject& object);

}  // namespace murkwell
