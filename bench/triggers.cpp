// Trigger costs: one fixed step of 2,000 wandering areas (half circles, half boxes) through the
// physics world — poses pushed, Box2D step, enter/stay callbacks — against a plain all-pairs
// overlap test of the same shapes moving the same way. The region is sized so each area
// overlaps a few others; the counters report how many pairs were touching. A run with 200
// areas (about what a busy stage holds) shows the small end.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/Collider2D.h"
#include "platform/Physics2D.h"
#include "platform/testing/Harness.h"

namespace {

using murkwell::Vector2;

constexpr float kStep = 0.02f;
constexpr float kSpeed = 2.0f;  // units per second
// Circles of radius 0.3..0.6 and boxes of side 0.6..1.2: about 3.7 overlaps each at this
// density (2,000 areas in a 40 × 40 square).
constexpr float kAreasPerUnit2 = 2000.0f / (40.0f * 40.0f);

float RegionFor(int areas) { return std::sqrt(static_cast<float>(areas) / kAreasPerUnit2); }

struct Shape {
  bool circle;
  float radius;  // circle
  Vector2 half;  // box
  Vector2 position, velocity;
};

std::vector<Shape> MakeShapes(int areas, float region) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<Shape> shapes(static_cast<std::size_t>(areas));
  for (int i = 0; i < areas; ++i) {
    Shape& s = shapes[i];
    s.circle = i % 2 == 0;
    s.radius = 0.3f + 0.3f * unit(rng);
    s.half = {0.3f + 0.3f * unit(rng), 0.3f + 0.3f * unit(rng)};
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
    return d.SqrMagnitude() <= r * r;
  }
  if (!a.circle && !b.circle)
    return std::fabs(d.x) <= a.half.x + b.half.x && std::fabs(d.y) <= a.half.y + b.half.y;
  const Shape& box = a.circle ? b : a;
  const Shape& circle = a.circle ? a : b;
  Vector2 rel = circle.position - box.position;
  Vector2 nearest{murkwell::Clamp(rel.x, -box.half.x, box.half.x), murkwell::Clamp(rel.y, -box.half.y, box.half.y)};
  return (rel - nearest).SqrMagnitude() <= circle.radius * circle.radius;
}

// Counts the calls, so the dispatch is part of what is measured.
class Counter : public murkwell::ComponentOf<Counter> {
 public:
  static constexpr const char* kTypeName = "BenchTriggerCounter";
  void OnTriggerEnter2D(murkwell::Collider2D&) override { ++enters; }
  void OnTriggerStay2D(murkwell::Collider2D&) override { ++stays; }
  static inline long enters = 0, stays = 0;
};

void BM_FixedStepThroughBox2D(benchmark::State& state) {
  const int areas = static_cast<int>(state.range(0));
  const float region = RegionFor(areas);
  murkwell::Harness h(kStep);
  std::vector<Shape> shapes = MakeShapes(areas, region);
  std::vector<murkwell::Transform*> transforms;
  for (const Shape& s : shapes) {
    murkwell::GameObject& go = h.Create("area");
    if (s.circle) {
      go.AddComponent<murkwell::CircleCollider2D>().radius = s.radius;
    } else {
      go.AddComponent<murkwell::BoxCollider2D>().size = s.half * 2.0f;
    }
    go.AddComponent<Counter>();
    go.transform().SetLocalPosition(s.position);
    transforms.push_back(&go.transform());
  }
  murkwell::Physics2D& physics = murkwell::Physics2D::For(h.engine());
  physics.FixedStep(kStep);  // bodies made, first contacts found

  long pairs = 0, steps = 0;
  Counter::enters = Counter::stays = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      Wander(shapes[i], region);
      transforms[i]->SetLocalPosition(shapes[i].position);
    }
    physics.FixedStep(kStep);
    pairs += physics.touchingPairCount();
    ++steps;
  }
  state.counters["pairs"] = static_cast<double>(pairs) / static_cast<double>(steps);
  state.counters["overlapsEach"] = 2.0 * static_cast<double>(pairs) / static_cast<double>(steps) / areas;
  state.counters["callsPerStep"] = static_cast<double>(Counter::enters + Counter::stays) / static_cast<double>(steps);
}
BENCHMARK(BM_FixedStepThroughBox2D)->Arg(2000)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_FixedStepAllPairs(benchmark::State& state) {
  const int areas = static_cast<int>(state.range(0));
  const float region = RegionFor(areas);
  std::vector<Shape> shapes = MakeShapes(areas, region);
  long pairs = 0, steps = 0;
  for (auto _ : state) {
    for (Shape& s : shapes) Wander(s, region);
    long touching = 0;
    for (std::size_t i = 0; i < shapes.size(); ++i)
      for (std::size_t j = i + 1; j < shapes.size(); ++j) touching += Overlap(shapes[i], shapes[j]);
    benchmark::DoNotOptimize(touching);
    pairs += touching;
    ++steps;
  }
  state.counters["pairs"] = static_cast<double>(pairs) / static_cast<double>(steps);
  state.counters["overlapsEach"] = 2.0 * static_cast<double>(pairs) / static_cast<double>(steps) / areas;
}
BENCHMARK(BM_FixedStepAllPairs)->Arg(2000)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
