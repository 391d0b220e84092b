#include "platform/Random.h"

#include <cmath>

namespace murkwell {
namespace {
std::uint64_t g_seed = 1;
}

std::mt19937_64& Random::Engine() {
  static std::mt19937_64 engine(g_seed);
  return engine;
}

void Random::Seed(std::uint64_t seed) {
  g_seed = seed;
  Engine().seed(seed);
}

std::uint64_t Random::CurrentSeed() { return g_seed; }

float Random::Value() {
  // 24 random bits over 2^24 steps, so both 0 and 1 can come out.
  std::uint64_t bits = Engine()() >> 40;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

int Random::Range(int a, int b) {
  if (a == b) return a;
  if (b < a) {
    // A reversed range counts down from a to b+1, still excluding b.
    std::uniform_int_distribution<std::int64_t> d(static_cast<std::int64_t>(b) + 1, a);
    return static_cast<int>(d(Engine()));
  }
  std::uniform_int_distribution<std::int64_t> d(a, static_cast<std::int64_t>(b) - 1);
  return static_cast<int>(d(Engine()));
}

}  // namespace murkwell
