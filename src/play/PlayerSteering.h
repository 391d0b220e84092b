#pragma once
// Plain helpers of the player's steering: reading the primary touch, screen to stage points, the
// tilt angle and the stick that keys and pads make. The steering itself (swipe, joystick, keys,
// the limits) is PlayerController's, in PlayerSteering.cpp.

#include "platform/Math.h"
#include "platform/input/Input.h"

namespace murkwell::playersteering {

// The primary touch (the mouse is touch 0) as this frame shows it, or nullptr.
const Touch* PrimaryTouch();
bool WentDown(const Touch* t);
bool WentUp(const Touch* t);
// A screen point seen as a world point by the stage camera (at its near plane); false without one.
bool ScreenToWorld(Vector2 screen, Vector3& world);
// An angle in degrees as -180..180.
float AngleToSigned(float degrees);

// The way the keys (arrows, WASD), the d-pad and the left stick point this frame: at most unit
// length, diagonals included; zero when nothing is held. A stick inside its dead zone counts as
// centred; past it the reading grows from 0 again, so a light push is a slow swim.
Vector2 HeldDirection();
// Whether the direction comes from keys or the d-pad (on or off) rather than the stick.
bool DirectionIsDigital();

// The stick that keys and pads make, fed every frame. Held keys start at a slow swim and reach
// full speed after a short hold; the value eases toward what is held, so a turn sweeps through
// instead of snapping, and eases home when everything is let go, the way the on-screen knob
// springs back.
class KeyStick {
 public:
  static constexpr float kStartShare = 0.45f;  // speed share the moment a key goes down
  static constexpr float kRampSeconds = 0.35f; // hold until full speed
  static constexpr float kEase = 10.0f;        // per second: how fast the value follows

  // Reads the keys and the pad and moves the value `dt` seconds on; returns it.
  Vector3 Update(float dt);
  Vector3 value() const { return value_; }
  bool active() const { return value_ != Vector3{}; }
  void Release() {
    value_ = {};
    held_ = 0;
  }

 private:
  Vector3 value_;
  float held_ = 0;  // seconds the digital direction has been held
};

}  // namespace murkwell::playersteering
