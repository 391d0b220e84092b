#include "platform/Math.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace murkwell {
namespace {

// The product in one place, inline, so that the fast paths below evaluate exactly the same
// expressions with some operands known (the compiler folds only what IEEE arithmetic allows).
inline Quaternion Mul(const Quaternion& a, const Quaternion& o) {
  return {a.w * o.x + a.x * o.w + a.y * o.z - a.z * o.y, a.w * o.y - a.x * o.z + a.y * o.w + a.z * o.x,
          a.w * o.z + a.x * o.y - a.y * o.x + a.z * o.w, a.w * o.w - a.x * o.x - a.y * o.y - a.z * o.z};
}

inline bool IsPlusZero(float v) { return std::bit_cast<std::uint32_t>(v) == 0; }

float NormalizeAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // Rounding can leave a hair under 360 or a tiny negative; keep it tidy.
  if (a >= 359.9995f || a < 0.0005f) a = 0.0f;
  return a;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.Normalized();
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 e) {
  if (IsPlusZero(e.x) && IsPlusZero(e.y)) {
    // A turn about z alone (the usual case in 2D). AngleAxis(+0, x or y axis) is exactly the
    // identity with +0 parts, and so is qy * qx; the z axis normalises to itself exactly.
    float half = e.z * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    Quaternion qz{0.0f * s, 0.0f * s, s, std::cos(half)};
    return Mul(Quaternion{}, qz);
  }
  // z first, then x, then y: q = qy * qx * qz
  Quaternion qx = AngleAxis(e.x, {1, 0, 0});
  Quaternion qy = AngleAxis(e.y, {0, 1, 0});
  Quaternion qz = AngleAxis(e.z, {0, 0, 1});
  return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
  // Inverse of Euler() above (rotation matrix R = Ry * Rx * Rz).
  float r21 = 2 * (y * z - w * x);  // row 1 col 2 is -sin(x)
  float sx = -r21;
  sx = std::clamp(sx, -1.0f, 1.0f);
  float ex, ey, ez;
  if (std::fabs(sx) < 0.99999f) {
    ex = std::asin(sx);
    float r02 = 2 * (x * z + w * y);
    float r22 = 1 - 2 * (x * x + y * y);
    float r10 = 2 * (x * y + w * z);
    float r11 = 1 - 2 * (x * x + z * z);
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  } else {
    // Gimbal lock: fold z into y.
    ex = sx > 0 ? kPi / 2 : -kPi / 2;
    float r00 = 1 - 2 * (y * y + z * z);
    float r20 = 2 * (x * z - w * y);
    ey = std::atan2(-r20, r00);
    ez = 0;
  }
  return {NormalizeAngle(ex * kRad2Deg), NormalizeAngle(ey * kRad2Deg), NormalizeAngle(ez * kRad2Deg)};
}

Quaternion Quaternion::operator*(const Quaternion& o) const { return Mul(*this, o); }

Vector3 Quaternion::operator*(Vector3 v) const {
  Vector3 u{x, y, z};
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  Matrix4x4 r;
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r.At(0, 0) = (1 - 2 * (yy + zz)) * s.x;
  r.At(1, 0) = (2 * (xy + wz)) * s.x;
  r.At(2, 0) = (2 * (xz - wy)) * s.x;
  r.At(0, 1) = (2 * (xy - wz)) * s.y;
  r.At(1, 1) = (1 - 2 * (xx + zz)) * s.y;
  r.At(2, 1) = (2 * (yz + wx)) * s.y;
  r.At(0, 2) = (2 * (xz + wy)) * s.z;
  r.At(1, 2) = (2 * (yz - wx)) * s.z;
  r.At(2, 2) = (1 - 2 * (xx + yy)) * s.z;
  r.At(0, 3) = t.x;
  r.At(1, 3) = t.y;
  r.At(2, 3) = t.z;
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += At(row, k) * o.At(k, col);
      r.At(row, col) = sum;
    }
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
          At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
          At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
          At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Invert the 3x3 part, then the translation.
  float a = At(0, 0), b = At(0, 1), c = At(0, 2);
  float d = At(1, 0), e = At(1, 1), f = At(1, 2);
  float g = At(2, 0), h = At(2, 1), i = At(2, 2);
  float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  Matrix4x4 r;
  if (std::fabs(det) < 1e-12f) {
    // A zero scale has no inverse; answer with a zero linear part, as engines do.
    for (int k = 0; k < 3; ++k)
      for (int l = 0; l < 3; ++l) r.At(k, l) = 0;
  } else {
    float inv = 1.0f / det;
    r.At(0, 0) = (e * i - f * h) * inv;
    r.At(0, 1) = (c * h - b * i) * inv;
    r.At(0, 2) = (b * f - c * e) * inv;
    r.At(1, 0) = (f * g - d * i) * inv;
    r.At(1, 1) = (a * i - c * g) * inv;
    r.At(1, 2) = (c * d - a * f) * inv;
    r.At(2, 0) = (d * h - e * g) * inv;
    r.At(2, 1) = (b * g - a * h) * inv;
    r.At(2, 2) = (a * e - b * d) * inv;
  }
  Vector3 t{At(0, 3), At(1, 3), At(2, 3)};
  Vector3 it = r.MultiplyVector(t);
  r.At(0, 3) = -it.x;
  r.At(1, 3) = -it.y;
  r.At(2, 3) = -it.z;
  return r;
}

double LoopTime(double t, float length) {
  const double len = length;
  if (t >= 0 && t < len) return t;  // fmod gives back a time inside the first loop as it is
  // len has 24 significant bits, so below 2^29 loops q * len has at most 53 and is exact; then
  // t - q * len is the exact remainder, which is what fmod answers. t / len rounds to the true
  // quotient's floor or above it (rounding keeps the order and the integers), never below; one
  // above would leave r < 0 and is put back (no such case has been found, the test looks).
  if (len > 0 && t > 0) {
    double q = std::floor(t / len);
    if (q < 536870912.0) {
      double r = t - q * len;
      return r < 0 ? t - (q - 1) * len : r;
    }
  }
  return std::fmod(t, len);
}

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float result = target + (change + temp) * e;
  // Never overshoot the target.
  if ((original - current > 0.0f) == (result > original)) {
    result = original;
    velocity = deltaTime > 0 ? (result - original) / deltaTime : 0.0f;
  }
  return result;
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                   float maxSpeed) {
  return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
          SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
          SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}

}  // namespace murkwell
