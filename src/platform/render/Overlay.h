#pragma once
// Immediate drawing over the whole screen, after the world and the UI: a texture stretched over
// the screen (or plain white when null) tinted by a colour, for screen fades. Call Draw every
// frame the overlay should show (before the frame's drawing; a call after it shows next frame).
// Several overlays of one frame are drawn by depth: a lower depth is drawn later, on top.

#include "platform/Math.h"

namespace murkwell {

class Texture;

class Overlay {
 public:
  static void Draw(const Texture* texture, Color color, int depth = 0);
};

}  // namespace murkwell
