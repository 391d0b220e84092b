#pragma once
// Desktop backends that need no window system: opening addresses through xdg-open, reachability
// from the network interfaces, sharing by saving, the leaderboard and review stand-ins. The
// SDL-backed ones (rumble, message box) are in platform/sdl/audio/.

#include <string>

#include "platform/device/Device.h"

namespace murkwell {

// Runs `program` (xdg-open by default) with the address as its one argument: fork and exec, no
// shell, output to /dev/null. The program runs detached from the game (a go-between process
// starts it and leaves), so the game never waits for it, neither while playing nor at quit.
class XdgUrlOpener final : public UrlBackend {
 public:
  explicit XdgUrlOpener(std::string program = "xdg-open");
  bool Open(const std::string& url) override;

 private:
  std::string program_;
};

// Reachable via the local network when some interface other than loopback is up, running and
// has an address; the desktop can't tell carrier data from a local network.
class InterfaceNetwork final : public NetworkBackend {
 public:
  NetworkReachability Reachability() override;
};

// The screenshot is already in the data folder: say where, in the log and in a message box
// titled with the chooser title. A missing file is reported instead.
class SaveOnlyShare final : public ShareBackend {
 public:
  void ShareImage(const std::filesystem::path& png, const std::string& text, const std::string& chooserTitle) override;
};

// There is no platform leaderboard on the desktop: a message box says so.
class NoticeLeaderboard final : public LeaderboardBackend {
 public:
  void Show(const std::string& leaderboardId) override;
};

// There is no in-app review on the desktop: the request answers "not ready" at once, so the
// game falls back to its store page.
class NoReview final : public ReviewBackend {
 public:
  void RequestFlow(std::function<void(bool ready)> answer) override;
  void LaunchFlow() override {}
};

}  // namespace murkwell
