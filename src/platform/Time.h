#pragma once
// Frame time of the running engine. Inside FixedUpdate, deltaTime is the fixed step.

namespace murkwell {

class Time {
 public:
  static float deltaTime();          // scaled seconds of this frame (the fixed step in FixedUpdate)
  static float unscaledDeltaTime();  // real seconds of this frame
  static float time();               // scaled seconds since the start
  static float unscaledTime();       // real seconds since the start
  static float fixedDeltaTime();     // 0.02
  static float timeScale();
  static void SetTimeScale(float scale);  // 0 stops scaled time and fixed steps
  static int frameCount();
  static float maximumDeltaTime();   // the clamp on a frame's scaled time
};

}  // namespace murkwell
