/*
 * Prepares the process for a run, wraps the engine's frame loop with recording or playback, and
 * settles the exit status. Prepare rewrites the options before the caller reads the seed, data
 * folder or trace path from them. Begin then ties the recorder or the playback to the engine,
 * FrameDelta and Done are asked around each step, and End needs the engine still alive. Conclude
 * uses only the stored paths, so it can run after the engine is gone. The temporary paths kept in
 * the session are what its destructor cleans up.
 */
#include "app/RunSession.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <system_error>

#include "app/AssetCheck.h"
#include "app/CommandLine.h"
#include "app/PlayStats.h"
#include "platform/DataDir.h"
#include "platform/Engine.h"
#include "platform/Screen.h"
#include "platform/SettingsStore.h"
#include "platform/data/AssetPaths.h"
#include "platform/device/LocalAnalytics.h"

namespace murkwell {
namespace fs = std::filesystem;
namespace {

constexpr int kRefused = 2;

// mkdtemp replaces the six X's inside the string itself, so the pattern has to be writable. An
// empty path means no folder was made.
fs::path MakeTempFolder(const char* stem) {
  std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

fs::path OwnFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

}  // namespace

void UseInstalledAssets() {
  fs::path bin = OwnFolder();
  if (bin.empty()) return;
  // With the program at /usr/bin/murkwell this gives /usr/share/murkwell.
  const fs::path share = bin.parent_path() / "share" / "murkwell";
  std::error_code ec;
  if (!fs::is_directory(share / "assets", ec)) return;
  // The environment still wins: a developer may point an installed copy elsewhere.
  ::setenv("MURKWELL_ASSETS_DIR", (share / "assets").c_str(), 0);
  ::setenv("MURKWELL_GENERATED_DIR", (share / "generated").c_str(), 0);
}

std::optional<int> RunDesktopTool(const Options& o) {
  if (o.checkAssets) {
    std::vector<AssetFault> faults = CheckAssets();
    for (const AssetFault& f : faults) std::printf("%s\n", FormatFault(f).c_str());
    if (faults.empty())
      std::printf("murkwell: the assets in %s are sound\n", AssetsDir().string().c_str());
    else
      std::fprintf(stderr, "murkwell: %zu fault%s in the assets\n", faults.size(), faults.size() == 1 ? "" : "s");
    std::fflush(stdout);
    return faults.empty() ? 0 : 1;
  }
  if (o.stats) {
    // The override has to come before DataDir() is asked for below, or the figures would come from
    // the default folder.
    if (!o.dataDir.empty()) SetDataDirOverride(o.dataDir);
    const fs::path file = DataDir() / SettingsStore::kFileName;
    std::error_code ec;
    std::vector<StageModeStats> stats;
    // With no settings file the list stays empty and is still printed, with status 0.
    if (fs::exists(file, ec)) stats = ComputePlayStats(LocalAnalytics(file).Read());
    std::printf("%s", o.statsJson ? (StatsJson(stats) + "\n").c_str() : StatsTable(stats).c_str());
    std::fflush(stdout);
    return 0;
  }
  return std::nullopt;
}

RunSession::~RunSession() {
  // Removal errors land here and are ignored, since a destructor must not throw.
  std::error_code ec;
  if (!tempData_.empty()) {
    // The store in the temporary folder is closed (and saved) before the folder goes.
    SettingsStore::SetCurrent(nullptr);
    fs::remove_all(tempData_, ec);
  }
  if (!tempTrace_.empty()) fs::remove(tempTrace_, ec);
}

bool RunSession::Prepare(Options& o) {
  if (o.replay.empty()) return true;
  std::string error;
  replayFile_ = o.replay;
  recording_ = ReadRecording(o.replay, error);
  if (!recording_) {
    std::fprintf(stderr, "murkwell: --replay: %s\n", error.c_str());
    return false;
  }
  ApplyRecordedOptions(recording_->options, o);
  // Runs after the recorded options are in, so a sandbox name among them counts too: "x" becomes
  // the scene "Sandbox_x".
  if (!o.sandbox.empty()) o.scene = "Sandbox_" + o.sandbox;
  o.seed = recording_->seed;

  // A fresh data folder holding the settings the recorded run started with.
  tempData_ = MakeTempFolder("murkwell_replay_");
  if (tempData_.empty()) {
    std::fprintf(stderr, "murkwell: --replay: no temporary folder could be made\n");
    return false;
  }
  o.dataDir = tempData_.string();
  SetDataDirOverride(tempData_);
  SettingsStore& store = SettingsStore::Current();
  for (const auto& [key, value] : recording_->store) {
    // The last branch takes whatever is neither int nor float for a string, and std::get throws if
    // it isn't. A new value type needs a branch of its own.
    if (auto* i = std::get_if<std::int32_t>(&value)) store.SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    else store.SetString(key, std::get<std::string>(value));
  }
  store.Save();

  if (!o.expectTrace.empty()) {
    expected_ = o.expectTrace;
    if (o.trace.empty()) {
      // The trace lies beside the temporary folder, not in it, so the destructor removes it
      // separately. A trace path the user gave is compared in place and kept.
      tempTrace_ = tempData_.parent_path() / (tempData_.filename().string() + ".trace.jsonl");
      o.trace = tempTrace_.string();
    }
    trace_ = o.trace;
  }
  return true;
}

bool RunSession::Begin(Engine& engine, const Options& o, std::uint64_t seed) {
  InstallAnalyticsContext();
  if (!o.record.empty()) {
    recorder_ = std::make_unique<RunRecorder>();
    std::string error;
    // The screen as it is (a window may have been given another size than asked for): touches
    // are kept in its pixels.
    nlohmann::json options = RecordedOptions(o);
    options["width"] = Screen::width();
    options["height"] = Screen::height();
    if (!recorder_->Start(o.record, seed, options, SettingsStore::Current().Values(), error)) {
      std::fprintf(stderr, "murkwell: --record: %s\n", error.c_str());
      return false;
    }
    recorder_->Attach(engine);
    // Loads take fixed frames, so the playback meets the same scenes at the same frames.
    engine.PaceLoadsByFrames();
  }
  if (recording_) {
    // The engine owns the module and playback_ only borrows it, so it must not be used once the
    // engine is destroyed. The module gets a copy of the recording, which leaves recording_ whole
    // for End.
    playback_ = static_cast<RunPlayback*>(
        &engine.AdoptModule(std::make_unique<RunPlayback>(*recording_), RunPlayback::kModuleOrder));
    playback_->Attach(engine);
    engine.PaceLoadsByFrames();
  }
  return true;
}

float RunSession::FrameDelta(const Engine& engine, float dt) {
  if (playback_) return playback_->FrameDelta(engine, dt);
  if (recorder_) recorder_->FrameDelta(engine, dt);
  return dt;
}

bool RunSession::Done(const Engine& engine) const {
  // Meant to be asked after the step: with a last frame of 120, the run stops once the count
  // reaches 120.
  return playback_ && engine.time().frameCount >= playback_->LastFrame();
}

void RunSession::End(const Engine& engine) {
  if (recorder_) recorder_->Finish(engine);
  if (recording_ && !recording_->endFrame)
    std::fprintf(stderr, "murkwell: --replay: the recording has no end line (the run was cut short); played to its last event\n");
}

int RunSession::Conclude(int exitCode) {
  if (expected_.empty()) return exitCode;
  // A difference turns any status into 1, while matching traces leave the caller's status as it
  // was.
  if (auto difference = CompareTraces(expected_, trace_)) {
    std::fprintf(stderr, "murkwell: --replay %s: %s\n", replayFile_.c_str(), difference->c_str());
    return 1;
  }
  return exitCode;
}

}  // namespace murkwell
