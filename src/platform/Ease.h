#pragma once
// Easing curves by their usual names. An ease maps the linear progress of a tween, 0..1, to the
// fraction of the way from the start value to the end value. Every curve gives exactly 0 at 0 and
// exactly 1 at 1; Back and Elastic overshoot in between, Bounce stays inside 0..1.
//
// The default ease of every tween that doesn't name one is OutQuad (kDefaultEase below).

#include <optional>
#include <string_view>
#include "platform/EnumBounds.h"

namespace murkwell {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
constexpr EnumBounds<Ease> FieldBounds(Ease) { return {Ease::Linear, Ease::InOutBounce}; }

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The eased fraction for progress t; t is clamped to 0..1 first.
float Evaluate(Ease ease, float t);

// "OutBack" and back; names are matched exactly.
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace murkwell
