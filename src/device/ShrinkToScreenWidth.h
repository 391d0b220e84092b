#pragma once
// Keeps a HUD group's 1334 x 750 layout on screens narrower than that shape: the group is shrunk
// by the share of the reference width the screen shows (0.75 on a 4 : 3 tablet, 0.9 at 16 : 10),
// so pieces laid out side by side stay apart and inside the screen. Screens as wide or wider keep
// the authored scale: their extra width only moves the anchored corners further apart.
//
// Put it beside an Anchor: the group then shrinks towards its corner or side. It follows the
// screen every frame, so a resized window re-lays at once.

#include "platform/Component.h"
#include "platform/Math.h"

namespace murkwell {

class ShrinkToScreenWidth final : public ComponentOf<ShrinkToScreenWidth> {
 public:
  static constexpr const char* kTypeName = "ShrinkToScreenWidth";

  // The factor for the current screen: min(1, width / (height x 1334 / 750)).
  static float Factor();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Apply();

  Vector3 _authoredScale{1, 1, 1};  // the scale the scene gave, taken when it wakes
};

}  // namespace murkwell
