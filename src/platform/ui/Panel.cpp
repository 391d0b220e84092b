/*
 * Works out a panel's combined alpha and the overlap of the clip rectangles that apply to it.
 * worldClipRect gives one panel's box, FinalClip intersects the boxes up the parent chain, and
 * Shows tests a point against the result.
 */
#include "platform/ui/Panel.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Widget.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(Panel);

float Panel::finalAlpha() const { return alpha * AlphaAbove(gameObject()); }

Rect Panel::worldClipRect() const {
  Rect r = localClipRect();
  Matrix4x4 toWorld = transform().localToWorldMatrix();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vector2 c : {r.min(), Vector2{r.xMax(), r.yMin()}, r.max(), Vector2{r.xMin(), r.yMax()}}) {
    Vector3 w = toWorld.MultiplyPoint({c.x, c.y, 0});
    x0 = std::min(x0, w.x), x1 = std::max(x1, w.x);
    y0 = std::min(y0, w.y), y1 = std::max(y1, w.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

bool Panel::FinalClip(Rect& out) const {
  // While this is false, out has not been written, so a caller may rely on it only after a true
  // result.
  bool any = false;
  for (const Panel* p = this; p;) {
    if (p->clipping) {
      Rect r = p->worldClipRect();
      if (!any) {
        out = r;
      } else {
        float x0 = std::max(out.xMin(), r.xMin()), y0 = std::max(out.yMin(), r.yMin());
        float x1 = std::min(out.xMax(), r.xMax()), y1 = std::min(out.yMax(), r.yMax());
        // Without an overlap the size stops at zero instead of going negative: x ranges 0 to 100
        // and 150 to 200 give 150 to 150.
        out = Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
      }
      any = true;
    }
    // Searching from the parent object keeps the walk from finding p again.
    const GameObject* above = p->gameObject().parent();
    p = above ? above->GetComponentInParent<Panel>() : nullptr;
  }
  return any;
}

bool Panel::Shows(Vector3 uiPoint) const {
  Rect clip;
  return !FinalClip(clip) || clip.Contains(uiPoint.xy());
}

void Panel::DeclareFields(FieldVisitor& f) {
  f.Field("alpha", alpha);
  f.Field("depth", depth);
  f.Field("clipping", clipping);
  f.Field("clipCenter", clipCenter);
  f.Field("clipSize", clipSize);
}

}  // namespace murkwell
