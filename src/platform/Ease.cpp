/*
 * Turns linear progress into eased progress with closed formulas and maps the curves to and from
 * their names. Evaluate settles the ends itself and passes only values strictly between 0 and 1 to
 * Curve, which picks the formula; the power and bounce families share helpers there. The name
 * table is indexed by the enum's value, so lookups in both directions rest on the two orders
 * matching.
 */
#include "platform/Ease.h"

#include <array>
#include <cmath>

#include "platform/Math.h"

namespace murkwell {
namespace {

// With this value InBack dips to about -0.1 near t = 0.42 before it rises, and OutBack mirrors
// that by peaking at about 1.1.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;
constexpr float kElasticInOutPeriod = 2.0f * kPi / 4.5f;

// The array size comes from kEaseCount, so a name left out here would still compile: the names
// after it would shift by one and the last entry would be empty.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};

// The power curves share one shape: t^p in, its mirror out, and the two halves glued for in-out.
float PowIn(float t, int p) { return std::pow(t, static_cast<float>(p)); }
float PowOut(float t, int p) { return 1.0f - std::pow(1.0f - t, static_cast<float>(p)); }
float PowInOut(float t, int p) {
  // The factor makes the halves meet in the middle: for p = 3 the first tends to 4 * 0.125 = 0.5
  // at t = 0.5, and the second gives 1 - 1 / 2 = 0.5.
  return t < 0.5f ? std::pow(2.0f, static_cast<float>(p - 1)) * std::pow(t, static_cast<float>(p))
                  : 1.0f - std::pow(-2.0f * t + 2.0f, static_cast<float>(p)) / 2.0f;
}

// Four parabolas of the same steepness, shifted so that neighbours meet at height 1. At t = 1 /
// 2.75 the first reaches 7.5625 / 7.5625 = 1; the second, with t shifted to -0.5 / 2.75, gives
// 0.25 + 0.75 = 1, so the curve has no jump.
float BounceOut(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float Curve(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;

    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;

    case Ease::InQuad: return PowIn(t, 2);
    case Ease::OutQuad: return PowOut(t, 2);
    case Ease::InOutQuad: return PowInOut(t, 2);
    case Ease::InCubic: return PowIn(t, 3);
    case Ease::OutCubic: return PowOut(t, 3);
    case Ease::InOutCubic: return PowInOut(t, 3);
    case Ease::InQuart: return PowIn(t, 4);
    case Ease::OutQuart: return PowOut(t, 4);
    case Ease::InOutQuart: return PowInOut(t, 4);
    case Ease::InQuint: return PowIn(t, 5);
    case Ease::OutQuint: return PowOut(t, 5);
    case Ease::InOutQuint: return PowInOut(t, 5);

    case Ease::InExpo: return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                      : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;

    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                      : (std::sqrt(1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) + 1.0f) / 2.0f;

    case Ease::InBack: {
      constexpr float c = kBackOvershoot;
      return (c + 1.0f) * t * t * t - c * t * t;
    }
    case Ease::OutBack: {
      constexpr float c = kBackOvershoot;
      float u = t - 1.0f;
      return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
    }
    case Ease::InOutBack: {
      constexpr float c = kBackInOutOvershoot;
      if (t < 0.5f) {
        float u = 2.0f * t;
        return u * u * ((c + 1.0f) * u - c) / 2.0f;
      }
      float u = 2.0f * t - 2.0f;
      return (u * u * ((c + 1.0f) * u + c) + 2.0f) / 2.0f;
    }

    case Ease::InElastic:
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElasticPeriod);
    case Ease::OutElastic:
      return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * kElasticPeriod) + 1.0f;
    case Ease::InOutElastic: {
      float s = std::sin((20.0f * t - 11.125f) * kElasticInOutPeriod);
      return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * s) / 2.0f
                      : (std::pow(2.0f, -20.0f * t + 10.0f) * s) / 2.0f + 1.0f;
    }

    case Ease::InBounce: return 1.0f - BounceOut(1.0f - t);
    case Ease::OutBounce: return BounceOut(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - BounceOut(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + BounceOut(2.0f * t - 1.0f)) / 2.0f;
  }
  // Reached only by a value outside the enum, which then behaves as Linear.
  return t;
}

}  // namespace

// The first test is written as a negation so that a NaN progress, for which every comparison is
// false, gives 0.
float Evaluate(Ease ease, float t) {
  // The ends are pinned so a finished tween lands exactly on its end value; Expo and Elastic
  // only come within a hair of them on their own.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return Curve(ease, t);
}

std::string_view EaseName(Ease ease) {
  int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view("Unknown");
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i)
    if (kNames[i] == name) return static_cast<Ease>(i);
  return std::nullopt;
}

}  // namespace murkwell
