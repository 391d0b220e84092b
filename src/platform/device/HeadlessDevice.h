#pragma once
// The device backends of tests and --headless runs, in one object: nothing reaches the machine.
// What the fronts trace (vibrations, analytics, message boxes, addresses) is read from the trace
// recorder (Trace::Recorded); what they don't is kept here. Answers can be set per test.

#include <string>
#include <vector>

#include "platform/device/Device.h"

namespace murkwell {

class HeadlessDevice final : public HapticsBackend,
                             public MessageBoxBackend,
                             public UrlBackend,
                             public ShareBackend,
                             public NetworkBackend,
                             public LeaderboardBackend,
                             public ReviewBackend,
                             public AnalyticsBackend {
 public:
  struct SharedImage {
    std::filesystem::path png;
    std::string text;
    std::string chooserTitle;
  };

  // --- answers ---
  NetworkReachability reachability = NetworkReachability::ViaLocalArea;
  bool reviewFlowReady = true;
  bool urlOpens = true;

  // --- what was asked that the trace does not show ---
  std::vector<SharedImage> shares;
  std::vector<std::string> leaderboardsShown;
  int reviewRequests = 0;
  int reviewLaunches = 0;

  void OneShot(std::int64_t, int) override {}
  void Waveform(const std::vector<std::int64_t>&, const std::vector<int>&, int) override {}
  void Duration(std::int64_t) override {}
  void Pattern(const std::vector<std::int64_t>&, int) override {}
  void Default() override {}
  void Cancel() override {}
  void Show(const std::string&, const std::string&) override {}
  bool Open(const std::string&) override { return urlOpens; }
  void ShareImage(const std::filesystem::path& png, const std::string& text, const std::string& chooserTitle) override {
    shares.push_back({png, text, chooserTitle});
  }
  NetworkReachability Reachability() override { return reachability; }
  void Show(const std::string& leaderboardId) override { leaderboardsShown.push_back(leaderboardId); }
  void RequestFlow(std::function<void(bool)> answer) override {
    ++reviewRequests;
    if (answer) answer(reviewFlowReady);
  }
  void LaunchFlow() override { ++reviewLaunches; }
  void Event(const std::string&) override {}
  void Event(const std::string&, const std::string&, std::int32_t) override {}

  // Every slot of a DeviceServices pointed at `device`.
  static DeviceServices AllOf(const std::shared_ptr<HeadlessDevice>& device);
};

}  // namespace murkwell
