#pragma once
// Plain helpers of the player's steering: reading the primary touch, screen to stage points and
// the tilt angle. The steering itself (swipe and joystick, the limits) is PlayerController's, in
// PlayerSteering.cpp.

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

}  // namespace murkwell::playersteering
