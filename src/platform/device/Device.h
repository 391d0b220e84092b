#pragma once
// Device services: what the game asks of the machine around it. Each is a static front the game
// calls and a backend interface behind it; the backends are installed once at start
// (InstallHeadlessServices in Services.h, InstallDesktopServices in platform/sdl/audio/) and
// headless ones stand in until then.
//
//   Haptics      one-shot pulses and waveforms with amplitudes (1..255), plain durations and
//                timing patterns, the platform's default buzz, cancel. Desktop: a game
//                controller's rumble when one is connected.
//   MessageBox   a native notice with one OK button.
//   OpenUrl      an http, https, mailto or market address in the system's handler (desktop:
//                xdg-open, the address passed as one argument, never through a shell).
//   Share        a screenshot already saved as PNG, with a text and a chooser title.
//   Network      reachability.
//   Leaderboard  the platform's leaderboard view.
//   Review       the store's in-app review flow: ask for it, then launch it.
//   Analytics    an event by name, or with one named integer parameter.
//   Application  quitting.
//
// The fronts trace what they are asked (Trace.h): vibrations, analytics events, message boxes
// and addresses, whatever the backend does with them. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace murkwell {

// --- backends ------------------------------------------------------------------------------

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void OneShot(std::int64_t milliseconds, int amplitude) = 0;
  // timings[i] milliseconds at amplitudes[i]; repeat -1 plays once, else the index to loop from.
  virtual void Waveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes, int repeat) = 0;
  virtual void Duration(std::int64_t milliseconds) = 0;
  // Timings alternate off and on, starting with off.
  virtual void Pattern(const std::vector<std::int64_t>& timings, int repeat) = 0;
  virtual void Default() = 0;
  virtual void Cancel() = 0;
};

class MessageBoxBackend {
 public:
  virtual ~MessageBoxBackend() = default;
  virtual void Show(const std::string& title, const std::string& text) = 0;
};

class UrlBackend {
 public:
  virtual ~UrlBackend() = default;
  // Called only with addresses IsOpenableUrl accepts. False when it could not be handed on.
  virtual bool Open(const std::string& url) = 0;
};

class ShareBackend {
 public:
  virtual ~ShareBackend() = default;
  virtual void ShareImage(const std::filesystem::path& png, const std::string& text,
                          const std::string& chooserTitle) = 0;
};

enum class NetworkReachability { NotReachable, ViaCarrierData, ViaLocalArea };

class NetworkBackend {
 public:
  virtual ~NetworkBackend() = default;
  virtual NetworkReachability Reachability() = 0;
};

class LeaderboardBackend {
 public:
  virtual ~LeaderboardBackend() = default;
  virtual void Show(const std::string& leaderboardId) = 0;
};

class ReviewBackend {
 public:
  virtual ~ReviewBackend() = default;
  // Answers on the main thread, at once or in a later frame: true when a review flow is ready.
  virtual void RequestFlow(std::function<void(bool ready)> answer) = 0;
  virtual void LaunchFlow() = 0;
};

class AnalyticsBackend {
 public:
  virtual ~AnalyticsBackend() = default;
  virtual void Event(const std::string& name) = 0;
  virtual void Event(const std::string& name, const std::string& parameter, std::int32_t value) = 0;
};

// The backends in use. Every slot is filled: missing ones are taken from the headless set.
struct DeviceServices {
  std::shared_ptr<HapticsBackend> haptics;
  std::shared_ptr<MessageBoxBackend> messageBox;
  std::shared_ptr<UrlBackend> url;
  std::shared_ptr<ShareBackend> share;
  std::shared_ptr<NetworkBackend> network;
  std::shared_ptr<LeaderboardBackend> leaderboard;
  std::shared_ptr<ReviewBackend> review;
  std::shared_ptr<AnalyticsBackend> analytics;
};

class Device {
 public:
  static void Install(DeviceServices services);
  static const DeviceServices& Services();
};

// --- fronts ------------------------------------------------------------------------------

class Haptics {
 public:
  static void OneShot(std::int64_t milliseconds, int amplitude);
  static void Waveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes, int repeat);
  static void Duration(std::int64_t milliseconds);
  static void Pattern(const std::vector<std::int64_t>& timings, int repeat);
  static void Default();
  static void Cancel();
};

class MessageBox {
 public:
  static void Show(const std::string& title, const std::string& text);
};

// http:// and https:// with a host, mailto: and market: with something after the colon; only
// characters an address may hold (no spaces, quotes, backslashes, control characters).
bool IsOpenableUrl(std::string_view url);
// Traces the request; refuses (with a warning naming the address) what IsOpenableUrl doesn't
// accept. True when the address was handed on.
bool OpenUrl(const std::string& url);

class Share {
 public:
  static void Image(const std::filesystem::path& png, const std::string& text, const std::string& chooserTitle);
};

class Network {
 public:
  static NetworkReachability Reachability();
};

class Leaderboard {
 public:
  static void Show(const std::string& leaderboardId);
};

class Review {
 public:
  static void RequestFlow(std::function<void(bool ready)> answer);
  static void LaunchFlow();
};

class Analytics {
 public:
  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::string& parameter, std::int32_t value);
};

class Application {
 public:
  // Asks the running engine to stop after this frame (Engine::quitRequested).
  static void Quit();
};

}  // namespace murkwell
