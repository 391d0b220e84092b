#pragma once
// The frame rate the program loop aims for (frames per second; 0 or less: as fast as it can).

namespace murkwell {

class FrameRate {
 public:
  static int Target();
  static void SetTarget(int framesPerSecond);
};

}  // namespace murkwell
