#include "platform/ui/Spring.h"

#include <algorithm>
#include <cmath>

namespace murkwell {
namespace {

// Whole milliseconds of a frame; a stall longer than a second counts as one second.
int Milliseconds(float deltaTime) {
  return static_cast<int>(std::lround(1000.0f * std::clamp(deltaTime, 0.0f, 1.0f)));
}

// What is left of a gap (or a speed) after one millisecond.
double KeepPerMillisecond(float strength) {
  return 1.0 - std::clamp(0.001 * static_cast<double>(strength), 0.0, 1.0);
}

// Shared by the two vector sizes: the velocity left after the frame and the distance covered as a
// multiple of the starting velocity.
void Dampen(float strength, float deltaTime, double& keep, double& carry) {
  int ms = Milliseconds(deltaTime);
  double q = KeepPerMillisecond(strength);
  // A strength of 1000 or more stops it dead; no strength lets it run on unchanged.
  if (q <= 0) {
    keep = 0;
    carry = 0;
    return;
  }
  keep = std::pow(q, ms);
  if (q >= 1) {
    carry = ms * 0.001;
    return;
  }
  // Speed v0 * q^(t in ms): integrated over the frame in seconds.
  carry = (1.0 - keep) / -std::log(q) * 0.001;
}

}  // namespace

float SpringFactor(float strength, float deltaTime) {
  double q = KeepPerMillisecond(strength);
  return static_cast<float>(1.0 - std::pow(q, Milliseconds(deltaTime)));
}

float SpringLerp(float from, float to, float strength, float deltaTime) {
  return from + (to - from) * SpringFactor(strength, deltaTime);
}

Vector2 SpringLerp(Vector2 from, Vector2 to, float strength, float deltaTime) {
  return from + (to - from) * SpringFactor(strength, deltaTime);
}

Vector3 SpringLerp(Vector3 from, Vector3 to, float strength, float deltaTime) {
  return from + (to - from) * SpringFactor(strength, deltaTime);
}

Vector2 SpringDampen(Vector2& velocity, float strength, float deltaTime) {
  double keep, carry;
  Dampen(strength, deltaTime, keep, carry);
  Vector2 moved = velocity * static_cast<float>(carry);
  velocity = velocity * static_cast<float>(keep);
  return moved;
}

Vector3 SpringDampen(Vector3& velocity, float strength, float deltaTime) {
  double keep, carry;
  Dampen(strength, deltaTime, keep, carry);
  Vector3 moved = velocity * static_cast<float>(carry);
  velocity = velocity * static_cast<float>(keep);
  return moved;
}

float SpringGlideTime(float strength) {
  double q = KeepPerMillisecond(strength);
  if (q <= 0) return 0;
  if (q >= 1) return 1e30f;
  return static_cast<float>(1.0 / -std::log(q) * 0.001);
}

}  // namespace murkwell
