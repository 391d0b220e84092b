// The cost of advancing many running tweens by one frame (the animation pass alone).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

using namespace murkwell;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Endless yoyo moves on as many objects, each with its own length so loops don't line up.
void BM_AdvanceTransformTweens(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  for (int i = 0; i < state.range(0); ++i) {
    Transform& t = GameObject::Create("fish").transform();
    Tweens::LocalMove(t, {float(i % 17), float(i % 5), 0}, 0.5f + float(i % 13) * 0.1f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
  }
  TweenManager& tweens = TweenManager::For(engine);
  for (auto _ : state) tweens.Animate(kFrame, kFrame);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvanceTransformTweens)->Arg(10000);

// Floats through a getter and a setter, the shape the HUD bars and lights use.
void BM_AdvanceFloatTweens(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  std::vector<float> values(static_cast<std::size_t>(state.range(0)));
  for (auto& v : values)
    Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.8f).SetLoops(-1, LoopType::Yoyo);
  TweenManager& tweens = TweenManager::For(engine);
  for (auto _ : state) tweens.Animate(kFrame, kFrame);
  benchmark::DoNotOptimize(values.data());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvanceFloatTweens)->Arg(10000);

// Endless sequences of a scale, a joined move, a call and a wait: two tweens each.
void BM_AdvanceSequences(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  int calls = 0;
  for (int i = 0; i < state.range(0) / 2; ++i) {
    Transform& t = GameObject::Create("pop-up").transform();
    Tweens::CreateSequence()
        .Append(Tweens::Scale(t, 1.2f, 0.15f).SetEase(Ease::OutBack))
        .Join(Tweens::LocalMoveY(t, 0.5f, 0.3f))
        .AppendCallback([&calls] { ++calls; })
        .AppendInterval(0.2f + float(i % 7) * 0.05f)
        .SetLoops(-1);
  }
  TweenManager& tweens = TweenManager::For(engine);
  for (auto _ : state) tweens.Animate(kFrame, kFrame);
  benchmark::DoNotOptimize(calls);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvanceSequences)->Arg(10000);

}  // namespace
