#pragma once
// Frame-rate independent springs for UI motion.
//
// SpringLerp moves a value part of the way to its target each frame. The part depends only on
// the strength and the frame time: the time is counted in whole milliseconds (capped at one
// second) and every millisecond closes 0.1 % x strength of the remaining gap, so
//   factor = 1 - (1 - k)^n,  k = min(0.001 x strength, 1),  n = round(1000 x min(dt, 1)).
// At strength 10 and 60 frames a second that is about 0.157 of the way per frame; two frames
// of 10 ms go exactly as far as one of 20 ms.
//
// SpringDampen lets a velocity (units per second) die away the same way and answers how far it
// carried over the frame (the exact integral of the decaying speed), so a flick glides the same
// distance at any frame rate.

#include "platform/Math.h"

namespace murkwell {

// The part of the way (0..1) a spring of `strength` closes in `deltaTime` seconds.
float SpringFactor(float strength, float deltaTime);

float SpringLerp(float from, float to, float strength, float deltaTime);
Vector2 SpringLerp(Vector2 from, Vector2 to, float strength, float deltaTime);
Vector3 SpringLerp(Vector3 from, Vector3 to, float strength, float deltaTime);

// Decays `velocity` over `deltaTime` and returns the distance it covered meanwhile.
Vector2 SpringDampen(Vector2& velocity, float strength, float deltaTime);
Vector3 SpringDampen(Vector3& velocity, float strength, float deltaTime);

// How far a velocity of 1 unit per second glides in total before a damping of `strength` stops
// it (seconds); a velocity v glides v times this.
float SpringGlideTime(float strength);

}  // namespace murkwell
