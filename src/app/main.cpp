// murkwell: the program. Reads the command line, picks the backends (a window with sound, or
// headless), loads the first scene and runs the frame loop.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/Autoplay.h"
#include "app/DemoScene.h"
#include "core/CommonDefine.h"
#include "core/Names.h"
#include "platform/DataDir.h"
#include "services/AdsvertMachine.h"
#include "platform/Engine.h"
#include "platform/FrameProfile.h"
#include "platform/FrameRate.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/Trace.h"
#include "platform/device/Services.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/sdl/SdlFrontEnd.h"
#if __has_include("platform/data/AssetScenes.h")
#include "platform/data/AssetScenes.h"
#define MURKWELL_HAVE_ASSET_SCENES 1
#endif
#if MURKWELL_HAVE_DESKTOP_SERVICES
#include "platform/sdl/audio/DesktopServices.h"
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

struct Options {
  std::string dataDir;
  std::string size;
  bool fullscreen = false;
  bool headless = false;
  std::optional<std::uint64_t> seed;
  std::string scene;
  std::optional<double> seconds;
  std::optional<long long> frames;
  std::string screenshot;
  std::string trace;
  std::optional<int> stage;
  bool autoplay = false;
  bool profile = false;
  std::vector<std::string> taps;
};

// A scripted tap: a press at a screen point (pixels from the top-left corner, as in a
// screenshot) at a moment of the run, let go a frame later.
struct Tap {
  float x = 0, y = 0;
  double at = 0;
  bool pressed = false, done = false;
};

bool ParseTap(const std::string& text, Tap& tap) {
  std::smatch m;
  static const std::regex kTap(R"((\d+(?:\.\d+)?),(\d+(?:\.\d+)?)(?:@(\d+(?:\.\d+)?))?)");
  if (!std::regex_match(text, m, kTap)) return false;
  tap.x = std::stof(m[1]);
  tap.y = std::stof(m[2]);
  tap.at = m[3].matched ? std::stod(m[3]) : 0.0;
  return true;
}

bool ParseSize(const std::string& text, int& w, int& h) {
  std::smatch m;
  static const std::regex kSize(R"((\d{2,5})[xX](\d{2,5}))");
  if (!std::regex_match(text, m, kSize)) return false;
  w = std::stoi(m[1]);
  h = std::stoi(m[2]);
  return w >= 16 && h >= 16;
}

// The first scene: the one asked for, else the game's loading screen when its data is there,
// else the demo.
std::string FirstScene(const Options& o) {
  if (!o.scene.empty()) return o.scene;
  if (o.stage) return SceneName::GAMESCENE;
  std::error_code ec;
  if (fs::exists(fs::path(MURKWELL_ASSETS_DIR) / "scenes" / (std::string(kFirstScene) + ".json"), ec)) return kFirstScene;
  return kDemoScene;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App cli{"Murkwell: a fish-eat-fish arcade game.", "murkwell"};
  cli.set_version_flag("--version", std::string("murkwell ") + GameVersion());
  cli.add_option("--data-dir", o.dataDir, "Folder for the saved progress and screenshots");
  cli.add_option("--size", o.size, "Window (or headless screen) size in pixels, WxH")->default_str("1334x750");
  cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 or Alt+Enter toggles)");
  cli.add_flag("--headless", o.headless, "No window and no sound device; fixed 1/60 s frames");
  cli.add_option("--seed", o.seed, "Seed of the random generator (a run is repeatable from it)");
  cli.add_option("--scene", o.scene, "Scene to start in (default: LoadingScene when present, else Demo)");
  auto* secondsOpt = cli.add_option("--seconds", o.seconds, "Quit after this many seconds")->check(CLI::PositiveNumber);
  cli.add_option("--frames", o.frames, "Quit after this many frames")->check(CLI::PositiveNumber)->excludes(secondsOpt);
  cli.add_option("--screenshot", o.screenshot, "Save a PNG of the last frame to FILE on quit");
  cli.add_option("--trace", o.trace, "Write a JSON line for every sound, scene, log line... to FILE");
  cli.add_option("--stage", o.stage, "Play stage N (stored as the current stage) in the game scene")
      ->check(CLI::Range(1, CommonDefine::Max_Stage));
  cli.add_option("--tap", o.taps, "Tap the screen at X,Y (pixels from the top-left) after SECONDS: X,Y@SECONDS");
  cli.add_flag("--autoplay", o.autoplay, "Let the bot play the stage and print its result as one JSON line")
      ->needs("--stage");
  cli.add_flag("--profile", o.profile, "Time each phase of every frame; print a table (stderr) and a JSON line at exit");
  CLI11_PARSE(cli, argc, argv);

  int width = 0, height = 0;
  if (!o.size.empty() && !ParseSize(o.size, width, height)) {
    std::fprintf(stderr, "murkwell: --size: expected WxH in pixels (like 1334x750), got '%s'\n", o.size.c_str());
    return 2;
  }
  std::vector<Tap> taps;
  for (const std::string& text : o.taps) {
    Tap tap;
    if (!ParseTap(text, tap)) {
      std::fprintf(stderr, "murkwell: --tap: expected X,Y or X,Y@SECONDS, got '%s'\n", text.c_str());
      return 2;
    }
    taps.push_back(tap);
  }
  if (!o.dataDir.empty()) SetDataDirOverride(o.dataDir);
  std::uint64_t seed = o.seed ? *o.seed : std::random_device{}();
  Random::Seed(seed);
  fs::path screenshot = o.screenshot.empty() ? fs::path() : fs::absolute(o.screenshot);

  // The window comes first and goes last: the engine's renderer draws into it until the end.
  std::unique_ptr<SdlWindow> window;
  if (!o.headless) {
    SdlWindow::Options wo;
    wo.width = width;
    wo.height = height;
    wo.fullscreen = o.fullscreen;
    std::string error;
    window = SdlWindow::Open(wo, error);
    if (!window) {
      std::fprintf(stderr, "murkwell: %s (try --headless)\n", error.c_str());
      return 1;
    }
  } else {
    Screen::SetSize(width > 0 ? width : Screen::kReferenceWidth, height > 0 ? height : Screen::kReferenceHeight);
  }

  int exitCode = 0;
  {
    Engine engine;
    if (!o.trace.empty() && !Trace::Start(o.trace)) return 1;
    if (o.headless) {
      InstallHeadlessServices(engine);
      // Nobody sees a headless frame: the drawing is built only for a screenshot.
      InstallHeadlessFrontEnd(engine).renderer->skipUnseenDrawing = true;
    } else {
#if MURKWELL_HAVE_DESKTOP_SERVICES
      InstallDesktopServices(engine);
#else
      // The desktop audio library isn't part of this build: play silently.
      InstallHeadlessServices(engine);
#endif
      InstallSdlFrontEnd(engine, *window);
    }
    Trace::AttachEngine(engine);
    FrameProfile profile;
    if (o.profile) profile.Attach(engine);
    Log::Info("murkwell " + std::string(GameVersion()) + ", seed " + std::to_string(seed) +
              (window ? ", renderer " + window->rendererName() : std::string(", headless")));

#ifdef MURKWELL_HAVE_ASSET_SCENES
    InstallAssetScenes(engine);
#endif
    RegisterDemoScene(engine);
    // The services object exists before the first scene, whichever scene that is.
    AdsvertMachine::CreateSelf();
    if (o.stage) CommonDefine::SetCurrentStage(*o.stage);
    Autoplay* bot = nullptr;
    if (o.autoplay) {
      bot = static_cast<Autoplay*>(
          &engine.AdoptModule(std::make_unique<Autoplay>(*o.stage, "normal", seed), Autoplay::kModuleOrder));
    }
    std::string first = FirstScene(o);
    if (!engine.LoadSceneNow(first)) {
      std::fprintf(stderr, "murkwell: no scene named '%s' could be loaded\n", first.c_str());
      Trace::Stop();
      return 1;
    }

    // --- the frame loop ------------------------------------------------------------------
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double elapsed = 0;
    long long frames = 0;
    while (!engine.quitRequested) {
      auto frameStart = Clock::now();
      float dt = kHeadlessFrame;
      if (window) {
        window->PumpEvents(engine);
        if (engine.quitRequested) break;
        if (window->minimised()) {
          // The whole loop rests while minimised; the time away doesn't count.
          window->WaitWhileMinimised();
          last = Clock::now();
          continue;
        }
        dt = std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
      }
      for (Tap& tap : taps) {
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
      engine.Step(dt);
      ++frames;
      elapsed += dt;
      if (o.frames && frames >= *o.frames) break;
      if (o.seconds && elapsed + 1e-9 >= *o.seconds) break;
      if (window) {
        // Vsync usually paces the loop already; otherwise sleep out the rest of the frame.
        int target = FrameRate::Target() > 0 ? FrameRate::Target() : 60;
        auto frameEnd = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
        auto now = Clock::now();
        if (now < frameEnd) std::this_thread::sleep_for(frameEnd - now);
      }
    }

    if (!screenshot.empty()) {
      Renderer* renderer = engine.FindModule<Renderer>();
      if (!renderer || !renderer->CaptureNow(screenshot)) exitCode = 1;
    }
    Log::Info("murkwell quits after " + std::to_string(frames) + " frames");
    if (bot) {
      // The bot's verdict; a run stopped early by --seconds or --frames counts as not cleared.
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
  }
  Trace::Stop();
  return exitCode;
}
