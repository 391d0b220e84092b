#pragma once
// A group of widgets: its alpha fades the whole subtree, its depth orders the subtree against
// other panels (widget depths count inside one panel), and it may clip: then only the part of its
// widgets inside the clip rectangle shows, and touch areas outside it take no touches.
//
// The clip rectangle is given in the panel object's own units (clipCenter, clipSize); it stays
// where it is while a scroller moves the content inside it. A panel inside a clipping panel clips
// to the overlap of both.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Rect.h"

namespace murkwell {

class Panel final : public ComponentOf<Panel> {
 public:
  static constexpr const char* kTypeName = "Panel";

  // --- authored fields ---------------------------------------------------------------------
  float alpha = 1;
  std::int32_t depth = 0;
  bool clipping = false;
  Vector2 clipCenter{};
  Vector2 clipSize{400, 300};

  // Its own alpha times everything above it.
  float finalAlpha() const;
  // The clip rectangle in the panel's own units / in UI space (axis-aligned box around it).
  Rect localClipRect() const { return {clipCenter.x - clipSize.x / 2, clipCenter.y - clipSize.y / 2, clipSize.x, clipSize.y}; }
  Rect worldClipRect() const;
  // The area this panel and the clipping panels above it let through, in UI space. False when
  // nothing clips (the whole screen shows).
  bool FinalClip(Rect& out) const;
  // Whether a UI-space point shows through the clipping (always true when nothing clips).
  bool Shows(Vector3 uiPoint) const;

  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
