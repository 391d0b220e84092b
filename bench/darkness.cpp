// The cost of a dark stage: the dark test stage (the reef of stage 1, its fish, the HUD, the
// player with its light) drawn in a real window, with the darkness on (1) and off (0). Run it
// under a display (Xvfb: xvfb-run -a -s "-screen 0 1334x750x24" build-rel/bench_darkness); the
// tutorial card is left closed by a stored setting, so only the stage and the HUD are drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/CommonDefine.h"
#include "platform/DataDir.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/data/AssetScenes.h"
#include "platform/device/Services.h"
#include "platform/render/Darkness.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "services/AdsvertMachine.h"

using namespace murkwell;

namespace {

void BM_DarkStageFrame(benchmark::State& state) {
  Log::SetEcho(false);
  const auto data = std::filesystem::temp_directory_path() / ("murkwell_bench_dark_" + std::to_string(::getpid()));
  setenv("MURKWELL_DATA_DIR", data.c_str(), 1);
  SdlWindow::Options wo;
  wo.width = 1334;
  wo.height = 750;
  wo.vsync = false;
  std::string error;
  auto window = SdlWindow::Open(wo, error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  {
    Engine engine;
    InstallHeadlessServices(engine);
    InstallSdlFrontEnd(engine, *window);
    InstallAssetScenes(engine);
    AdsvertMachine::CreateSelf();
    CommonDefine::SetCurrentStage(2);  // no tutorial card over the stage
    engine.LoadSceneNow("Sandbox_Dark");
    for (int i = 0; i < 180; ++i) engine.Step(1.0f / 60.0f);  // the drop-in is over
    Darkness* dark = engine.FindObjectOfType<Darkness>(true);
    if (!dark) {
      state.SkipWithError("the dark stage has no Darkness");
      return;
    }
    dark->SetEnabled(state.range(0) != 0);
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);
    for (auto _ : state) engine.Step(1.0f / 60.0f);
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_DarkStageFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
