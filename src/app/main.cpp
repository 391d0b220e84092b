// murkwell: the program. Reads the command line, picks the backends (a window with sound, or
// headless), loads the first scene and runs the frame loop.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/DemoScene.h"
#include "app/RunSession.h"
#include "core/CommonDefine.h"
#include "core/Names.h"
#include "platform/DataDir.h"
#include "services/AdsvertMachine.h"
#include "ui/PauseKeys.h"
#include "platform/Engine.h"
#include "platform/FrameProfile.h"
#include "platform/FrameRate.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/Trace.h"
#include "platform/data/AssetScenes.h"
#include "platform/device/Services.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/sdl/SdlFrontEnd.h"
#if MURKWELL_HAVE_DESKTOP_SERVICES
#include "platform/sdl/audio/DesktopServices.h"
#endif
#ifdef __EMSCRIPTEN__
#include "platform/web/WebMain.h"
#else
#include "platform/sdl/SheetPrefetch.h"
#endif

namespace murkwell {
const char* GameVersion();
}

namespace {

using namespace murkwell;
namespace fs = std::filesystem;

constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr const char* kFirstScene = "LoadingScene";
constexpr const char* kDemoScene = "Demo";

// SIGINT and SIGTERM end the run the way closing the window does, through the end of the frame
// loop, so the settings are saved on the way out. A second one ends it at once.
volatile std::sig_atomic_t quitSignal = 0;
void OnQuitSignal(int signal) {
  quitSignal = 1;
  std::signal(signal, SIG_DFL);
}

// The first scene: the one asked for, else the game's loading screen when the assets folder in
// use has it, else the demo.
std::string FirstScene(const Options& o, const Engine& engine) {
  if (!o.scene.empty()) return o.scene;
  if (o.stage) return o.timeAttack ? SceneName::GAMESCENE_ATTACK : SceneName::GAMESCENE;
  return engine.HasScene(kFirstScene) ? kFirstScene : kDemoScene;
}

// A stage asked for on the command line is there and reads without a fault; else says why.
bool StageCanBePlayed(int stage) {
  const std::string scene = SceneName::GAME(stage);
  if (!AssetSceneExists(scene)) {
    std::fprintf(stderr, "murkwell: --stage %d: there is no such stage yet (no scene %s)\n", stage, scene.c_str());
    return false;
  }
  if (!ReadAssetScene(scene)) {
    std::fprintf(stderr, "murkwell: --stage %d: the scene %s can't be read (the reason is logged above)\n", stage,
                 scene.c_str());
    return false;
  }
  return true;
}

// One run of the program: Start sets it up and loads the first scene, Frame runs one turn of the
// frame loop (false once the run is over), Finish ends it. The desktop turns the loop itself; a
// browser calls Frame from its display callback.
class Program {
 public:
  // The exit status when the run ends before its first frame.
  std::optional<int> Start(int argc, char** argv);
  bool Frame();
  int Finish();

 private:
  Options o;
  RunSession session;  // --record, --replay
  std::uint64_t seed = 0;
  fs::path screenshot;
  // The window comes first and goes last: the engine's renderer draws into it until the end.
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<Engine> engine;
  FrameProfile profile;
  Autoplay* bot = nullptr;

  using Clock = std::chrono::steady_clock;
  Clock::time_point last;
  double elapsed = 0;
  long long frames = 0;
  bool restingFrameDone = false;
};

std::optional<int> Program::Start(int argc, char** argv) {
  UseInstalledAssets();
  if (auto status = ParseCommandLine(argc, argv, o)) return *status;
  if (auto status = RunDesktopTool(o)) return *status;
  if (!session.Prepare(o)) return 2;
  const int width = o.width, height = o.height;
  if (!o.dataDir.empty()) SetDataDirOverride(o.dataDir);
  seed = o.seed ? *o.seed : std::random_device{}();
  Random::Seed(seed);
  screenshot = o.screenshot.empty() ? fs::path() : fs::absolute(o.screenshot);

  if (!o.headless) {
#ifndef __EMSCRIPTEN__
    // A launch to the title: its sheets are decoded while the window opens.
    if (o.scene.empty() && !o.stage && AssetSceneExists(kFirstScene))
      SheetPrefetch::StartForScene(SceneName::TITLE, /*premultiplied=*/true);
#endif
    SdlWindow::Options wo;
    wo.width = width;
    wo.height = height;
    wo.fullscreen = o.fullscreen;
    std::string error;
    window = SdlWindow::Open(wo, error);
    if (!window) {
      std::fprintf(stderr, "murkwell: %s (try --headless)\n", error.c_str());
#ifndef __EMSCRIPTEN__
      SheetPrefetch::DropUntaken();  // its workers end before the program's statics do
#endif
      return 1;
    }
  } else {
    Screen::SetSize(width > 0 ? width : Screen::kReferenceWidth, height > 0 ? height : Screen::kReferenceHeight);
  }

  engine = std::make_unique<Engine>();
  if (!o.trace.empty() && !Trace::Start(o.trace)) return 1;
  if (o.headless) {
    InstallHeadlessServices(*engine);
    // Nobody sees a headless frame: the drawing is built only for a screenshot.
    InstallHeadlessFrontEnd(*engine).renderer->skipUnseenDrawing = true;
    // Fixed frames: scene loads take fixed frames too, so a run is repeatable from its seed.
    engine->PaceLoadsByFrames();
  } else {
#if MURKWELL_HAVE_DESKTOP_SERVICES
    InstallDesktopServices(*engine);
#else
    // The desktop audio library isn't part of this build: play silently.
    InstallHeadlessServices(*engine);
#endif
    InstallSdlFrontEnd(*engine, *window);
    if (o.fixedFrames) engine->PaceLoadsByFrames();
  }
  Trace::AttachEngine(*engine);
  if (o.profile) profile.Attach(*engine);
  Log::Info("murkwell " + std::string(GameVersion()) + ", seed " + std::to_string(seed) +
            (window ? ", renderer " + window->rendererName() : std::string(", headless")));

  InstallAssetScenes(*engine);
  RegisterDemoScene(*engine);
  // The services object exists before the first scene, whichever scene that is.
  AdsvertMachine::CreateSelf();
  engine->AdoptModule(std::make_unique<PauseKeys>());
  if (!session.Begin(*engine, o, seed)) {
    Trace::Stop();
    return 1;
  }
  if (o.stage && !StageCanBePlayed(*o.stage)) {
    Trace::Stop();
    return 1;
  }
  if (o.stage) CommonDefine::SetCurrentStage(*o.stage);
  if (o.timeAttack) AdsvertMachine::Instance()->CurrentGameMode = GameMode::TimeAttack;
  if (o.autoplay) {
    bot = static_cast<Autoplay*>(&engine->AdoptModule(
        std::make_unique<Autoplay>(o.stage.value_or(0), o.timeAttack ? "timeattack" : "normal", seed),
        Autoplay::kModuleOrder));
  }
  std::string first = FirstScene(o, *engine);
  if (!engine->LoadSceneNow(first)) {
    std::fprintf(stderr, "murkwell: no scene named '%s' could be loaded\n", first.c_str());
    Trace::Stop();
    return 1;
  }
  last = Clock::now();
  std::signal(SIGINT, OnQuitSignal);
  std::signal(SIGTERM, OnQuitSignal);
  return std::nullopt;
}

bool Program::Frame() {
  if (engine->quitRequested || quitSignal) return false;
  auto frameStart = Clock::now();
  float dt = kHeadlessFrame;
  if (window) {
    window->PumpEvents(*engine);
    if (engine->quitRequested) return false;
#ifndef __EMSCRIPTEN__
    if (window->minimised()) {
      // The whole loop rests while minimised; the time away doesn't count. One still frame
      // first, so the game hears of the lost focus (and pauses, music and all) before it rests.
      if (!restingFrameDone) engine->Step(0);
      restingFrameDone = true;
      window->WaitWhileMinimised();
      last = Clock::now();
      return true;
    }
#endif
    restingFrameDone = false;
    if (!o.fixedFrames) dt = std::chrono::duration<float>(frameStart - last).count();
    last = frameStart;
  }
  for (Tap& tap : o.taps) {
    if (tap.done || elapsed + 1e-9 < tap.at) continue;
    Vector2 point{tap.x, static_cast<float>(Screen::height()) - tap.y};
    if (!tap.pressed) {
      Input::PushFingerDown(0, point);
      tap.pressed = true;
    } else {
      Input::PushFingerUp(0, point);
      tap.done = true;
    }
  }
  dt = session.FrameDelta(*engine, dt);
  engine->Step(dt);
  ++frames;
  if (session.Done(*engine)) return false;
  elapsed += dt;
  if (o.frames && frames >= *o.frames) return false;
  if (o.seconds && elapsed + 1e-9 >= *o.seconds) return false;
#ifndef __EMSCRIPTEN__
  if (window) {
    // Vsync usually paces the loop already; otherwise sleep out the rest of the frame.
    int target = FrameRate::Target() > 0 ? FrameRate::Target() : 60;
    auto frameEnd = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
    auto now = Clock::now();
    if (now < frameEnd) std::this_thread::sleep_for(frameEnd - now);
  }
#endif
  return true;
}

int Program::Finish() {
  int exitCode = 0;
  if (!screenshot.empty()) {
    Renderer* renderer = engine->FindModule<Renderer>();
    if (!renderer || !renderer->CaptureNow(screenshot)) exitCode = 1;
  }
  Log::Info("murkwell quits after " + std::to_string(frames) + " frames");
  session.End(*engine);
  if (bot && !bot->fromTitle()) {
    // A run from the title printed a line per stage as it went. The bot's verdict; a run stopped early by --seconds or --frames counts as not cleared.
    bot->Conclude();
    std::printf("%s\n", bot->result().ToJson().c_str());
    std::fflush(stdout);
  }
  if (o.profile) {
    profile.Detach();
    std::fprintf(stderr, "%s", profile.Table().c_str());
    std::printf("%s\n", profile.Json().c_str());
    std::fflush(stdout);
  }
  bot = nullptr;
  engine.reset();
#ifndef __EMSCRIPTEN__
  SheetPrefetch::DropUntaken();  // a run ended before its first frames leaves no decode running
#endif
  Trace::Stop();
  return session.Conclude(exitCode);
}

}  // namespace

int main(int argc, char** argv) {
  // Kept for the whole run: a browser goes on calling into it after main has returned.
  static auto* program = new Program;
#ifdef __EMSCRIPTEN__
  RunInBrowser({[argc, argv] { return program->Start(argc, argv); }, [] { return program->Frame(); },
                [] { return program->Finish(); }});
  return 0;
#else
  int status = 0;
  if (auto early = program->Start(argc, argv)) {
    status = *early;
  } else {
    while (program->Frame()) {
    }
    status = program->Finish();
  }
  delete program;
  return status;
#endif
}
