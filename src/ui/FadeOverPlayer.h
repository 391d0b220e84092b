#pragma once
// A HUD piece that never hides the play: while the player fish, or a fish big enough to eat it,
// is under the piece, the piece fades to fadedAlpha; once the way is clear it comes back. The
// piece is its object's subtree: its area is the union of the rectangles of the active widgets
// there, and it fades through the Panel on its own object (one is added when the scene has none,
// at depth 0, which keeps the drawing order).
//
// Fish are measured by the bounds of the sprite on their own object, seen by the game camera
// and carried into UI space; `margin` UI units around the piece count as under it.

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/render/Rect.h"

namespace murkwell {

class Panel;

class FadeOverPlayer final : public ComponentOf<FadeOverPlayer> {
 public:
  static constexpr const char* kTypeName = "FadeOverPlayer";

  // --- authored fields ---------------------------------------------------------------------
  float fadedAlpha = 0.2f;  // the panel's alpha while something is under the piece
  float fadeTime = 0.15f;   // seconds of real time for a whole fade, either way
  float margin = 12;        // UI units around the piece that count as under it

  // True when the player or a dangerous fish was under the piece on the last check.
  bool IsCovering() const { return _covering; }
  // The piece's area in UI space, margin included (false when no widget in it shows).
  bool Area(Rect& out) const;

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  bool SomethingUnder(const Rect& area) const;

  Ref<Panel> _panel;
  float _shownAlpha = 1;  // the panel's own alpha as the scene gave it
  bool _covering = false;
};

}  // namespace murkwell
