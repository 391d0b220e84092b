// The short cuts for turns about z and for a loop's time must give the very bits the general
// formulas give: the game's floats (and so every bot result) depend on them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Transform.h"
#include "platform/testing/Harness.h"

using namespace murkwell;

namespace {

// Runs the quick routes in Quaternion::Euler, LoopTime and Transform's setters beside a plain
// reference and compares the results, mostly bit by bit. Bits are compared because == calls 0 and
// -0 equal and a NaN unequal to itself, which would hide one difference and invent another. The
// inputs mix hand-picked edge values with random ones from fixed seeds, so the generators start
// from the same state on every run.
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

struct Sampler {
  std::mt19937 rng{20261226};
  // One draw in four comes from the specials, the rest from the range; a uniform draw alone would
  // hardly ever hit exact values such as -0 or 90.
  float Pick(std::vector<float> specials, float lo, float hi) {
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0)
      return specials[std::uniform_int_distribution<std::size_t>(0, specials.size() - 1)(rng)];
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  }
  float Angle() { return Pick({0.0f, -0.0f, 90, 180, -90, 360, 720, 1e7f}, -400, 400); }
};

}  // namespace

TEST(MathFastPath, ATurnAboutZAloneIsTheGeneralEulerProduct) {
  Sampler s;
  const float inf = std::numeric_limits<float>::infinity();
  // 1e-45f becomes the smallest float above zero. Infinity and NaN are here because even results
  // that are not numbers must have matching bits.
  std::vector<float> angles = {0.0f, -0.0f, 1e-45f, -1e-45f, 45, -45, 180, -180, 359.99f, 1e9f, inf,
                               std::numeric_limits<float>::quiet_NaN()};
  for (int i = 0; i < 2000; ++i) angles.push_back(s.Angle());
  for (float z : angles) {
    // The reference fixes the order of the product: y, then x, then z from left to right.
    Quaternion general = Quaternion::AngleAxis(0, {0, 1, 0}) * Quaternion::AngleAxis(0, {1, 0, 0}) *
                         Quaternion::AngleAxis(z, {0, 0, 1});
    Quaternion fast = Quaternion::Euler({0, 0, z});
    ASSERT_EQ(Bits(fast.x), Bits(general.x)) << z;
    ASSERT_EQ(Bits(fast.y), Bits(general.y)) << z;
    ASSERT_EQ(Bits(fast.z), Bits(general.z)) << z;
    ASSERT_EQ(Bits(fast.w), Bits(general.w)) << z;
  }
  // -0 about x is not the short cut's case and must still turn out as the general product does.
  Quaternion general = Quaternion::AngleAxis(0, {0, 1, 0}) * Quaternion::AngleAxis(-0.0f, {1, 0, 0}) *
                       Quaternion::AngleAxis(-30, {0, 0, 1});
  Quaternion got = Quaternion::Euler({-0.0f, 0, -30});
  EXPECT_EQ(Bits(got.x), Bits(general.x));
  EXPECT_EQ(Bits(got.y), Bits(general.y));
}

TEST(MathFastPath, LoopTimeIsFmodForLoopsOfAFloatsLength) {
  std::mt19937 rng(7);
  const double inf = std::numeric_limits<double>::infinity();
  // Covers exact multiples, a negative time whose remainder keeps its sign (-3.25 by 1 gives
  // -0.25), a quotient far too large for an integer, and cases where fmod gives NaN: infinite time
  // or zero length.
  std::vector<std::pair<double, float>> cases = {
      {0.0, 0.5f}, {-0.0, 0.5f}, {0.5, 0.5f}, {1.0, 0.5f}, {0.4999999, 0.5f}, {2.0 / 3.0, 2.0f / 3.0f},
      {60.0, 8.0f / 12.0f}, {-3.25, 1.0f}, {inf, 1.0f}, {std::nan(""), 1.0f}, {1e300, 0.75f},
      {3.0e8, 1e-3f}, {1.0, 1e-38f}, {5.0, 0.0f}};
  for (int i = 0; i < 200000; ++i) {
    int frames = std::uniform_int_distribution<int>(1, 40)(rng);
    float fps = std::uniform_real_distribution<float>(0.5f, 60)(rng);
    float len = static_cast<float>(frames) / fps;
    double loops = std::uniform_real_distribution<double>(0, i % 10 == 0 ? 1e9 : 400)(rng);
    // The exact multiples and their neighbours are where a quotient rounds up.
    double multiple = std::floor(loops) * len;
    // By i % 3 the time is a multiple of the length, its next double up (odd i) or down (even i),
    // or any point in a loop. So i = 1 steps up and i = 4 steps down.
    double t = i % 3 == 0 ? multiple : i % 3 == 1 ? std::nextafter(multiple, i % 2 ? inf : 0.0) : loops * len;
    cases.push_back({t, len});
  }
  for (auto [t, len] : cases) {
    double want = std::fmod(t, static_cast<double>(len)), got = LoopTime(t, len);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
        << "t " << t << " length " << len << ": " << got << " against " << want;
  }
}

TEST(MathFastPath, SettingTheSameValueKeepsTheCacheAndAnotherZeroSignIsAChange) {
  Harness h;
  Transform& top = h.Create("top").transform();
  Transform& leaf = h.Create("leaf", &top).transform();
  top.SetLocalPosition({2, 1, 0});
  leaf.SetLocalPosition({1, 0, 0});
  // This read matters: it gives the leaf a world position worked out before the parent is set
  // again.
  EXPECT_EQ(leaf.position(), Vector3(3, 1, 0));
  top.SetLocalPosition({2, 1, 0});  // the same bits: nothing to do
  EXPECT_EQ(leaf.position(), Vector3(3, 1, 0));
  top.SetLocalPosition({2, 1, -0.0f});  // equal as numbers, not as bits
  EXPECT_EQ(Bits(top.position().z), Bits(-0.0f));
  top.SetLocalPosition({-1, 1, 0});
  EXPECT_EQ(leaf.position(), Vector3(0, 1, 0));
  top.SetLocalEulerAngles({0, 0, 90});
  // No read comes between the two calls, so the second, which changes nothing, must not lose the
  // change made by the first. The leaf's (1, 0) turns to (0, 1), and the parent's (-1, 1) makes it
  // (-1, 2).
  top.SetLocalEulerAngles({0, 0, 90});
  EXPECT_NEAR(leaf.position().x, -1, 1e-6);
  EXPECT_NEAR(leaf.position().y, 2, 1e-6);
}
