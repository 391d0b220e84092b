#pragma once
// The one seeded random generator of the game.
//   Range(a, b) with floats covers [a, b], both ends included.
//   Range(a, b) with integers covers a .. b-1, and gives a when a == b.

#include <cstdint>
#include <random>

namespace murkwell {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  static std::uint64_t CurrentSeed();
  static float Range(float a, float b);
  static int Range(int a, int b);
  static float Value();  // [0, 1]

 private:
  static std::mt19937_64& Engine();
};

}  // namespace murkwell
