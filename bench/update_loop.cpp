// The cost of one engine frame with many live components.
#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Time.h"

using namespace murkwell;

namespace {

// A light per-frame load: each Update reads the local position, changes x and writes it back.
class Swimmer : public ComponentOf<Swimmer> {
 public:
  static constexpr const char* kTypeName = "BenchSwimmer";
  void Update() override {
    Vector3 p = transform().localPosition();
    p.x += speed * Time::deltaTime();
    // The position is stored past the edge, not clamped. With equal steps the next move brings it
    // back inside; a shorter one could leave it outside and flip the speed again.
    if (p.x > 10 || p.x < -10) speed = -speed;
    transform().SetLocalPosition(p);
  }
  float speed = 3;
};

class Waiter : public ComponentOf<Waiter> {
 public:
  static constexpr const char* kTypeName = "BenchWaiter";
  void Start() override { StartRoutine(Loop()); }
  Routine Loop() {
    // 0.05 s is about three frames of 1/60 s, so a routine spends more frames waiting than
    // resuming.
    for (;;) co_await Wait(0.05f);
  }
};

void BM_FrameWithUpdates(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  for (int i = 0; i < state.range(0); ++i) {
    auto& go = GameObject::Create("fish");
    // Speeds run from 1 to 7, so the swimmers don't all turn in the same frame.
    go.AddComponent<Swimmer>().speed = 1.0f + static_cast<float>(i % 7);
  }
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdates)->Arg(2000)->Arg(10000);

void BM_FrameWithRoutines(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  for (int i = 0; i < state.range(0); ++i) GameObject::Create("waiter").AddComponent<Waiter>();
  // One frame passes untimed, which keeps first-frame work out of the measurement.
  engine.Step(1.0f / 60.0f);
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRoutines)->Arg(2000);

}  // namespace
