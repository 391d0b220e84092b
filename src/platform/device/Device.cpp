#include "platform/device/Device.h"

#include <cctype>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/device/HeadlessDevice.h"

namespace murkwell {
namespace {

DeviceServices& Slots() {
  static DeviceServices services;
  return services;
}

// '%' is allowed, so a refused character can still be sent encoded: "a b" fails on the space,
// "a%20b" passes.
bool IsUrlCharacter(unsigned char c) {
  if (c >= 'a' && c <= 'z') return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  // The address characters a store, web or mail link needs. Everything a shell or a quoting
  // mistake could make something of is refused with the rest (space, quotes, '$', ';', '&',
  // brackets, '<', '>', '\\', '^', '`', '|', controls, bytes above 127), though no shell is used.
  static constexpr std::string_view kAllowed = "-._~:/?#@!*+,=%";
  return kAllowed.find(static_cast<char>(c)) != std::string_view::npos;
}

// Only the text is lowered, so the prefix must be given in lower case. The cast matters because
// std::tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Starting from array() keeps an empty list an array in the trace.
TraceRecord Numbers(const std::vector<std::int64_t>& values) {
  TraceRecord list = TraceRecord::array();
  for (auto v : values) list.push_back(v);
  return list;
}
TraceRecord Numbers(const std::vector<int>& values) {
  TraceRecord list = TraceRecord::array();
  for (auto v : values) list.push_back(v);
  return list;
}

}  // namespace

// One object fills all eight slots and lives until the last of them lets go of it.
DeviceServices HeadlessDevice::AllOf(const std::shared_ptr<HeadlessDevice>& device) {
  return DeviceServices{device, device, device, device, device, device, device, device};
}

void Device::Install(DeviceServices services) {
  // Any slot left empty is served by a headless stand-in.
  std::shared_ptr<HeadlessDevice> standIn;
  // Made at the first empty slot and shared by the later ones: with only url and share given, one
  // HeadlessDevice serves the other six, and a full set creates none.
  auto fill = [&](auto& slot) {
    if (slot) return;
    if (!standIn) standIn = std::make_shared<HeadlessDevice>();
    slot = standIn;
  };
  fill(services.haptics);
  fill(services.messageBox);
  fill(services.url);
  fill(services.share);
  fill(services.network);
  fill(services.leaderboard);
  fill(services.review);
  fill(services.analytics);
  Slots() = std::move(services);
}

const DeviceServices& Device::Services() {
  // One slot can speak for all of them: Install leaves none empty, so a null haptics means it
  // hasn't run yet.
  if (!Slots().haptics) Install({});
  return Slots();
}

// --- haptics --------------------------------------------------------------------------------

void Haptics::OneShot(std::int64_t milliseconds, int amplitude) {
  Trace::Write("vibration", {{"type", "oneshot"}, {"ms", milliseconds}, {"amplitude", amplitude}});
  Device::Services().haptics->OneShot(milliseconds, amplitude);
}

// Both lists go on as given; their lengths aren't compared here, so the caller has to pair them
// up.
void Haptics::Waveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes, int repeat) {
  Trace::Write("vibration", {{"type", "waveform"},
                             {"timings", Numbers(timings)},
                             {"amplitudes", Numbers(amplitudes)},
                             {"repeat", repeat}});
  Device::Services().haptics->Waveform(timings, amplitudes, repeat);
}

void Haptics::Duration(std::int64_t milliseconds) {
  Trace::Write("vibration", {{"type", "duration"}, {"ms", milliseconds}});
  Device::Services().haptics->Duration(milliseconds);
}

void Haptics::Pattern(const std::vector<std::int64_t>& timings, int repeat) {
  Trace::Write("vibration", {{"type", "pattern"}, {"timings", Numbers(timings)}, {"repeat", repeat}});
  Device::Services().haptics->Pattern(timings, repeat);
}

void Haptics::Default() {
  Trace::Write("vibration", {{"type", "default"}});
  Device::Services().haptics->Default();
}

void Haptics::Cancel() {
  Trace::Write("vibration", {{"type", "cancel"}});
  Device::Services().haptics->Cancel();
}

// --- notices, addresses, sharing --------------------------------------------------------------

void MessageBox::Show(const std::string& title, const std::string& text) {
  Trace::Write("messagebox", {{"title", title}, {"text", text}});
  Device::Services().messageBox->Show(title, text);
}

// The characters are tested over the whole address before the scheme is looked at. An empty
// address passes that loop but matches no scheme, so it is refused.
bool IsOpenableUrl(std::string_view url) {
  for (unsigned char c : url)
    if (!IsUrlCharacter(c)) return false;
  for (std::string_view web : {"http://", "https://"}) {
    if (!StartsWithNoCase(url, web)) continue;
    std::string_view rest = url.substr(web.size());
    // Cutting at the first '/', '?' or '#' comes before the search for '@', so an '@' in the path
    // isn't taken for the end of a user name. With none of the three, the whole rest is the host.
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    // Refuses a port without a host: "me@:80/x" is cut to "me@:80", then to ":80", which starts
    // with a colon.
    return !host.empty() && host.front() != ':';
  }
  // The scheme alone isn't enough: "mailto:" has 7 characters, not more than 7, and is refused.
  for (std::string_view other : {"mailto:", "market:"})
    if (StartsWithNoCase(url, other)) return url.size() > other.size();
  return false;
}

bool OpenUrl(const std::string& url) {
  // Written before the check, so refused addresses appear in the trace as well.
  Trace::Write("url", {{"url", url}});
  if (!IsOpenableUrl(url)) {
    Log::Warning("open address: refused \"" + url +
                 "\" (only http, https, mailto and market addresses without spaces, quotes, brackets, $, ; or & are opened)");
    return false;
  }
  return Device::Services().url->Open(url);
}

void Share::Image(const std::filesystem::path& png, const std::string& text, const std::string& chooserTitle) {
  Device::Services().share->ShareImage(png, text, chooserTitle);
}

// --- network, leaderboard, review ---------------------------------------------------------------

NetworkReachability Network::Reachability() { return Device::Services().network->Reachability(); }

// Writes no trace record of its own; the desktop backend answers through MessageBox::Show, which
// does.
void Leaderboard::Show(const std::string& leaderboardId) { Device::Services().leaderboard->Show(leaderboardId); }

// The answer may arrive before this call returns, as it does on the desktop, or in a later frame.
// The caller's state must be ready beforehand, and whatever the callback captures must last until
// then.
void Review::RequestFlow(std::function<void(bool ready)> answer) {
  Device::Services().review->RequestFlow(std::move(answer));
}

// Nothing here checks that a flow was reported ready; asking first is up to the caller.
void Review::LaunchFlow() { Device::Services().review->LaunchFlow(); }

// --- analytics, quitting ------------------------------------------------------------------------

void Analytics::LogEvent(const std::string& name) {
  Trace::Write("analytics", {{"name", name}});
  Device::Services().analytics->Event(name);
}

void Analytics::LogEvent(const std::string& name, const std::string& parameter, std::int32_t value) {
  Trace::Write("analytics", {{"name", name}, {"param", parameter}, {"value", value}});
  Device::Services().analytics->Event(name, parameter, value);
}

// Returns to the caller, so code after it still runs. Without a running engine it does nothing.
void Application::Quit() {
  if (Engine::HasCurrent()) Engine::Current().quitRequested = true;
}

}  // namespace murkwell
