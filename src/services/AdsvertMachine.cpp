#include "services/AdsvertMachine.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "core/CommonDefine.h"
#include "platform/FrameRate.h"
#include "platform/SettingsStore.h"
#include "platform/TypeRegistry.h"
#include "platform/device/Device.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(AdsvertMachine);

namespace {

constexpr int kTargetFrameRate = 60;
constexpr const char* kAvailable = "Available";

// The local analytics store writes into the settings file: its folder must take writes.
std::string CheckAnalyticsDependencies(std::filesystem::path file, bool persistent) {
  if (!persistent) return "UnavailableOther (the settings are kept in memory only)";
  std::filesystem::path folder = file.parent_path();
  if (::access(folder.c_str(), W_OK) != 0) return "UnavailablePermission (" + folder.string() + " is not writable)";
  return kAvailable;
}

}  // namespace

void AdsvertMachine::CreateSelf() {
  GameObject& root = GameObject::Create("RootManager");
  root.AddComponent<AdsvertMachine>();
  // Made before the first scene loads, it has to outlive that load before its first frame
  // comes round to keep itself.
  Engine::Current().DontDestroyOnLoad(root);
}

void AdsvertMachine::Start() {
  Engine::Current().DontDestroyOnLoad(gameObject());
  Log::Info("Init");
  CommonDefine::SetPlayCount(CommonDefine::PlayCount() + 1);
  Log::Info("Initialing AdsvertMachine ");
  FrameRate::SetTarget(kTargetFrameRate);

  // The check runs on a worker; its answer is taken up on the main thread by a routine.
  SettingsStore& store = SettingsStore::Current();
  std::shared_future<std::string> status =
      std::async(std::launch::async, CheckAnalyticsDependencies, store.File(), store.IsPersistent()).share();
  StartRoutine(WaitForDependencyCheck(status));
}

Routine AdsvertMachine::WaitForDependencyCheck(std::shared_future<std::string> status) {
  co_await WaitUntil([&status] { return status.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  std::string answer = status.get();
  if (answer == kAvailable) {
    _analyticsCollection = true;
  } else {
    Log::Error("Could not resolve all analytics dependencies: " + answer);
  }
}

void AdsvertMachine::LogEvent(const std::string& eventValue) { Analytics::LogEvent(eventValue); }

void AdsvertMachine::LogEvent(const std::string& eValue, const std::string& pValue, int iValue) {
  Analytics::LogEvent(eValue, pValue, iValue);
}

}  // namespace murkwell
