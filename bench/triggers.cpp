// Trigger costs: one fixed step of N wandering areas through the physics world (poses read,
// pairs found, enter/stay callbacks) against a plain all-pairs test of the same areas moving the
// same way. Both sides see the same configurations and do the same job: the areas come in the
// kinds a stage has (a fish's body, its mouth that wants bodies and the player, its safe area that
// wants only the player; one player with its body, a mouth that wants bodies and a suction area
// that wants bodies while they stay), a pair counts when one side wants the other and they touch,
// and each side sorts out which pairs entered and which stayed and tells the listening sides.
// The counters (pairs, calls per step) come out the same on both. 2,000 areas is a crowded
// stage; 200 about what a busy one holds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/Collider2D.h"
#include "platform/Physics2D.h"
#include "platform/testing/Harness.h"

// Under callgrind (--collect-atstart=no) only the measured steps are counted.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

using murkwell::Vector2;

constexpr float kStep = 0.02f;
constexpr float kSpeed = 2.0f;  // units per second
// About 3.7 overlaps each at this density, whatever the count (2,000 areas in 40 × 40).
constexpr float kAreasPerUnit2 = 2000.0f / (40.0f * 40.0f);
// Box2D rounds a box's corners by this much (its polygon skin); the plain test does the same.
constexpr float kBoxSkin = 0.01f;

float RegionFor(int areas) { return std::sqrt(static_cast<float>(areas) / kAreasPerUnit2); }

enum class Kind { Body, Mouth, Safe, PlayerBody, PlayerMouth, Suction };
constexpr const char* kFish = "Fish";
constexpr const char* kPlayer = "Player";

struct Shape {
  Kind kind;
  bool circle;
  float radius;  // circle
  Vector2 half;  // box
  Vector2 position, velocity;
};

bool IsBody(Kind k) { return k == Kind::Body; }
// Does an area of kind `a` want to hear about one of kind `b`, on enter / on stay?
bool WantsEnter(Kind a, Kind b) {
  switch (a) {
    case Kind::Mouth: return b == Kind::Body || b == Kind::PlayerBody;
    case Kind::Safe: return b == Kind::PlayerBody;
    case Kind::PlayerMouth: return IsBody(b);
    default: return false;
  }
}
bool WantsStay(Kind a, Kind b) { return a == Kind::Suction && IsBody(b); }

std::vector<Shape> MakeShapes(int areas, float region) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<Shape> shapes(static_cast<std::size_t>(areas));
  for (int i = 0; i < areas; ++i) {
    Shape& s = shapes[static_cast<std::size_t>(i)];
    static constexpr Kind kPlayerKinds[] = {Kind::PlayerBody, Kind::PlayerMouth, Kind::Suction};
    static constexpr Kind kFishKinds[] = {Kind::Body, Kind::Mouth, Kind::Safe};
    s.kind = i < 3 ? kPlayerKinds[i] : kFishKinds[i % 3];
    s.circle = s.kind != Kind::Body;  // bodies are boxes, the rest circles
    s.radius = s.kind == Kind::Safe || s.kind == Kind::Suction ? 0.5f + 0.3f * unit(rng) : 0.2f + 0.2f * unit(rng);
    s.half = {0.3f + 0.3f * unit(rng), 0.2f + 0.2f * unit(rng)};
    s.position = {region * unit(rng), region * unit(rng)};
    float heading = 2 * murkwell::kPi * unit(rng);
    s.velocity = {kSpeed * std::cos(heading), kSpeed * std::sin(heading)};
  }
  return shapes;
}

// Straight lines, bouncing off the region's walls.
void Wander(Shape& s, float region) {
  s.position += s.velocity * kStep;
  if (s.position.x < 0 || s.position.x > region) s.velocity.x = -s.velocity.x;
  if (s.position.y < 0 || s.position.y > region) s.velocity.y = -s.velocity.y;
}

bool Overlap(const Shape& a, const Shape& b) {
  Vector2 d = b.position - a.position;
  if (a.circle && b.circle) {
    float r = a.radius + b.radius;
    return d.SqrMagnitude() < r * r;
  }
  if (!a.circle && !b.circle) {
    float gx = std::max(0.0f, std::fabs(d.x) - (a.half.x + b.half.x));
    float gy = std::max(0.0f, std::fabs(d.y) - (a.half.y + b.half.y));
    return gx * gx + gy * gy < 4 * kBoxSkin * kBoxSkin;
  }
  const Shape& box = a.circle ? b : a;
  const Shape& circle = a.circle ? a : b;
  Vector2 rel = circle.position - box.position;
  Vector2 nearest{murkwell::Clamp(rel.x, -box.half.x, box.half.x), murkwell::Clamp(rel.y, -box.half.y, box.half.y)};
  float r = circle.radius + kBoxSkin;
  return (rel - nearest).SqrMagnitude() < r * r;
}

// Counts the calls its object hears, so the dispatch is part of what is measured.
long gCalls = 0;
class Listener : public murkwell::ComponentOf<Listener> {
 public:
  static constexpr const char* kTypeName = "BenchTriggerListener";
  Kind kind = Kind::Body;
  murkwell::TriggerInterest triggerInterest() const override {
    switch (kind) {
      case Kind::Mouth: return murkwell::TriggerInterest::OnEnter({kFish, kPlayer});
      case Kind::Safe: return murkwell::TriggerInterest::OnEnter({kPlayer});
      case Kind::PlayerMouth: return murkwell::TriggerInterest::OnEnter({kFish});
      case Kind::Suction: return murkwell::TriggerInterest::OnStay({kFish});
      default: return {};
    }
  }
  void OnTriggerEnter2D(murkwell::Collider2D&) override { ++gCalls; }
  void OnTriggerStay2D(murkwell::Collider2D&) override { ++gCalls; }
};

void Report(benchmark::State& state, long pairs, long steps, long calls, int areas) {
  double n = static_cast<double>(std::max(steps, 1L));
  state.counters["pairs"] = static_cast<double>(pairs) / n;
  state.counters["callsPerStep"] = static_cast<double>(calls) / n;
  state.counters["areas"] = areas;
}

void BM_FixedStepTriggers(benchmark::State& state) {
  const int areas = static_cast<int>(state.range(0));
  const float region = RegionFor(areas);
  murkwell::Harness h(kStep);
  std::vector<Shape> shapes = MakeShapes(areas, region);
  std::vector<murkwell::Transform*> transforms;
  for (const Shape& s : shapes) {
    murkwell::GameObject& go = h.Create("area");
    if (s.kind == Kind::Body) go.SetTag(kFish);
    if (s.kind == Kind::PlayerBody) go.SetTag(kPlayer);
    if (s.circle) {
      go.AddComponent<murkwell::CircleCollider2D>().radius = s.radius;
    } else {
      go.AddComponent<murkwell::BoxCollider2D>().size = s.half * 2.0f;
    }
    if (s.kind != Kind::Body && s.kind != Kind::PlayerBody) go.AddComponent<Listener>().kind = s.kind;
    go.transform().SetLocalPosition(s.position);
    transforms.push_back(&go.transform());
  }
  murkwell::Physics2D& physics = murkwell::Physics2D::For(h.engine());
  physics.FixedStep(kStep);  // pieces made, first pairs found

  long pairs = 0, steps = 0;
  gCalls = 0;
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) {
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      Wander(shapes[i], region);
      transforms[i]->SetLocalPosition(shapes[i].position);
    }
    physics.FixedStep(kStep);
    pairs += physics.touchingPairCount();
    ++steps;
  }
  CALLGRIND_TOGGLE_COLLECT;
  Report(state, pairs, steps, gCalls, areas);
}
// The same number of steps on both sides, so both walk through the same configurations.
BENCHMARK(BM_FixedStepTriggers)->Arg(2000)->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedStepTriggers)->Arg(200)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_FixedStepAllPairs(benchmark::State& state) {
  const int areas = static_cast<int>(state.range(0));
  const float region = RegionFor(areas);
  std::vector<Shape> shapes = MakeShapes(areas, region);
  std::vector<std::uint64_t> before, now;
  auto step = [&](bool move) {
    if (move)
      for (Shape& s : shapes) Wander(s, region);
    now.clear();
    long calls = 0;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      for (std::size_t j = i + 1; j < shapes.size(); ++j) {
        const Shape& a = shapes[i];
        const Shape& b = shapes[j];
        bool enterA = WantsEnter(a.kind, b.kind), enterB = WantsEnter(b.kind, a.kind);
        bool stayA = WantsStay(a.kind, b.kind), stayB = WantsStay(b.kind, a.kind);
        if (!(enterA || enterB || stayA || stayB) || !Overlap(a, b)) continue;
        std::uint64_t key = (static_cast<std::uint64_t>(i) << 32) | j;
        now.push_back(key);
        bool stayed = std::binary_search(before.begin(), before.end(), key);
        calls += stayed ? int{stayA} + int{stayB} : int{enterA} + int{enterB};
      }
    }
    std::swap(before, now);
    return calls;
  };
  step(false);  // the first pairs, as the other side finds them before it starts
  long pairs = 0, steps = 0, calls = 0;
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) {
    calls += step(true);
    benchmark::DoNotOptimize(before.data());
    pairs += static_cast<long>(before.size());
    ++steps;
  }
  CALLGRIND_TOGGLE_COLLECT;
  Report(state, pairs, steps, calls, areas);
}
BENCHMARK(BM_FixedStepAllPairs)->Arg(2000)->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedStepAllPairs)->Arg(200)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
