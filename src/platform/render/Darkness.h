#pragma once
// A dark stage: everything the world camera shows is covered by a dark layer, except for a soft
// round light centred on this component's object (put it on the player fish, or on a child of
// it, and the light swims along).
//
// Drawing. The layer goes over every world item (the frontmost sorting layer, order kOrder) and is
// drawn by the world camera only, so the UI camera's HUD, drawn afterwards, stays lit. It is five
// items: the light, a square of side 2 x radius whose texture runs from clear in the middle to
// the full dark at its rim, and four plain rectangles filling the rest of the main camera's view.
// The frame record calls them "Darkness/Light" and "Darkness".
//
// The light. `radius` (world units) is where the light has faded to the full dark; the outer
// `softness` share of it is the fade, the inside is clear. A radius of 0 darkens the whole view.
// Whoever owns the light (the player's LightController) reads and tweens the radius.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/DrawItem.h"

namespace murkwell {

struct Sprite;

class Darkness final : public ComponentOf<Darkness>, public DrawSource {
 public:
  static constexpr const char* kTypeName = "Darkness";
  static constexpr int kOrder = 30000;  // over any sorting order the world uses

  float radius = 3;                          // world units
  float softness = 0.45f;                    // share of the radius that fades, 0..1
  Color color{0.01f, 0.025f, 0.06f, 0.93f};  // the dark

  void CollectDraws(DrawList& out) override;
  void OnEnable() override;
  void OnDisable() override;
  ~Darkness() override;
  void DeclareFields(FieldVisitor& f) override;

  // The light's picture for a softness (made once per step of 1/32 and kept).
  static const Sprite& LightSprite(float softness);
};

}  // namespace murkwell
