// The cost of one frame of a real stage: stage 3 loaded the way the game loads it, its spawners
// left to fill the water, then topped up to N live fish copied from the stage's own templates and
// spread at the stage's own density (the area grows with N). The player swims nowhere (nobody
// steers), so the stage keeps going. Frames run through the headless front end, as a
// `--headless` run does; the counters give the frame profile's logic figures (the frame without
// drawing) and what the frame worked on.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/CommonDefine.h"
#include "creatures/Fish.h"
#include "platform/FrameProfile.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/data/AssetScenes.h"
#include "platform/data/Resources.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempStore.h"
#include "play/GameManager.h"
#include "spawning/SpawnFish.h"

// Under callgrind (--collect-atstart=no) only the measured frames after the first of each run
// are counted (the first still makes the new fish's trigger pieces); their number goes to stderr.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define RUNNING_ON_VALGRIND 0
#endif

using namespace murkwell;

namespace {

constexpr int kStage = 3;
constexpr float kFillSeconds = 4;  // the spawners' first batches are out by then

int LiveFish() {
  int n = 0;
  for (Fish* f : FindObjectsOfType<Fish>())
    if (!f->gameObject().IsDestroyed()) ++n;
  return n;
}

// Copies of the spawners' templates, placed at random over an area that keeps the density the
// stage has now, until `count` fish live.
void TopUp(int count) {
  GameManager* manager = GameManager::Instance();
  std::vector<SpawnFish*> spawners = manager->gameObject().GetComponentsInChildren<SpawnFish>(false);
  std::vector<std::pair<SpawnFish*, Fish*>> kinds;
  for (SpawnFish* s : spawners) {
    if (s->_fishPrefap) kinds.emplace_back(s, s->_fishPrefap.get());
    for (auto& r : s->_listRandomFish)
      if (r) kinds.emplace_back(s, r.get());
  }
  // The water the fish use now, and how crowded it is.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  std::vector<Fish*> live = FindObjectsOfType<Fish>();
  for (Fish* f : live) {
    Vector3 p = f->transform().position();
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  float w = std::max(x1 - x0, 10.0f), h = std::max(y1 - y0, 5.0f);
  float grow = std::sqrt(static_cast<float>(count) / static_cast<float>(std::max<std::size_t>(live.size(), 1)));
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-0.5f, 0.5f);
  for (int have = LiveFish(), k = 0; have < count && !kinds.empty(); ++have, ++k) {
    auto [spawner, kind] = kinds[static_cast<std::size_t>(k) % kinds.size()];
    GameObject& copy = Instantiate(kind->gameObject(), &spawner->transform());
    copy.SetActive(true);
    copy.transform().SetPosition({cx + unit(rng) * w * grow, cy + unit(rng) * h * grow, 0});
    if (Fish* fish = copy.GetComponent<Fish>()) {
      fish->SetupForFish();
      fish->SetSortingOder(manager->zOrder);
    }
    manager->zOrder += 1;
  }
}

void BM_StageFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TempStore store;
  Harness h;
  CommonDefine::SetCurrentStage(kStage);
  InstallAssetScenes(h.engine());
  if (!h.engine().LoadSceneNow("Game_" + std::to_string(kStage))) {
    state.SkipWithError("stage didn't load");
    return;
  }
  h.StepSeconds(kFillSeconds);
  TopUp(count);
  h.Step();

  FrameProfile profile;
  profile.Attach(h.engine());
  long frames = 0;
  for (auto _ : state) {
    if (frames++ == 1) CALLGRIND_TOGGLE_COLLECT;
    h.Step();
  }
  if (frames > 1) {
    CALLGRIND_TOGGLE_COLLECT;
    if (RUNNING_ON_VALGRIND) std::fprintf(stderr, "callgrind: %ld frames counted\n", frames - 1);
  }
  profile.Detach();
  state.counters["fish"] = LiveFish();
  state.counters["logic_p50_ms"] = profile.Logic().p50;
  state.counters["logic_p99_ms"] = profile.Logic().p99;
  for (int i = 0; i < static_cast<int>(FramePhase::Count); ++i) {
    FramePhase phase = static_cast<FramePhase>(i);
    if (phase == FramePhase::Present) continue;  // nothing is shown here
    state.counters[std::string(FramePhaseName(phase)) + "_p50_ms"] = profile.Phase(phase).p50;
  }
  state.counters["pairs"] = profile.meanPairs();
  Resources::Clear();
}
BENCHMARK(BM_StageFrame)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
