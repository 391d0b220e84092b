// The cost of the front end's drawing pass: collecting, culling, sorting and building the screen
// geometry of many animated sprites (headless backend, so only our own work is timed), and of
// laying out text.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/text/Text.h"

using namespace murkwell;

namespace {

std::shared_ptr<AnimatorController> SwimController() {
  std::vector<std::string> frames;
  for (int i = 0; i < 4; ++i) {
    Sprite s;
    s.name = "Bench/Swim_" + std::to_string(i);
    s.width = 120;
    s.height = 60;
    SpriteAtlas::Add(s);
    frames.push_back(s.name);
  }
  auto c = std::make_shared<AnimatorController>("Bench/Fish");
  c->AddState("Swim", frames, 8, true);
  return c;
}

// `count` animated fish spread over three views' width, a third of them off screen.
void BM_DrawAnimatedSprites(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  InstallHeadlessFrontEnd(engine);
  GameObject& cam = GameObject::Create("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 0, -10});
  cam.AddComponent<Camera>();
  auto controller = SwimController();
  for (int i = 0; i < state.range(0); ++i) {
    GameObject& go = GameObject::Create("fish");
    go.transform().SetPosition({-27.0f + 54.0f * static_cast<float>(i % 97) / 97, -4.5f + 9.0f * static_cast<float>(i % 31) / 31, 0});
    go.transform().SetEulerAngles({0, 0, static_cast<float>(i % 40) - 20});
    auto& r = go.AddComponent<SpriteRenderer>();
    r.SetSortingOrder(i % 5);
    r.SetFlipX(i % 2 == 0);
    go.AddComponent<Animator>().SetController(controller);
  }
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawAnimatedSprites)->Arg(300)->Arg(2000);

void BM_LayoutText(benchmark::State& state) {
  Log::SetEcho(false);
  const std::string text = "Eat the fish no bigger than yourself, grow, and watch out for the big ones.";
  for (auto _ : state) benchmark::DoNotOptimize(LayoutText(text, 32, 400));
}
BENCHMARK(BM_LayoutText);

}  // namespace
