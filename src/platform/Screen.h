#pragma once
// The screen (window) size in pixels, as the backend reports it. The headless backend keeps the
// size it was given (1334 x 750 unless told otherwise), so every size answer is the same.

namespace murkwell {

class Screen {
 public:
  static constexpr int kReferenceWidth = 1334;
  static constexpr int kReferenceHeight = 750;

  static int width();
  static int height();
  // Called by the backend when the window opens or changes size; tests may set it too.
  static void SetSize(int width, int height);
  static bool fullScreen();
  static void SetFullScreenFlag(bool fullScreen);  // the backend's report, not a request
};

}  // namespace murkwell
