// Device services: which addresses may be opened and how they are handed to the opener, the
// local analytics table, sharing on the desktop, quitting.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "platform/SettingsStore.h"
#include "platform/Trace.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/Device.h"
#include "platform/device/HeadlessDevice.h"
#include "platform/device/LocalAnalytics.h"
#include "platform/device/Services.h"
#include "platform/testing/Harness.h"

namespace murkwell {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own for settings files, scripts and screenshots.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "murkwell-device-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    // The current store may have its file in root_, so it is dropped before the folder is deleted.
    // It is also shared by the process and must not reach the next test.
    SettingsStore::SetCurrent(nullptr);
    fs::remove_all(root_);
  }

  // Reads the file in one go. A file that can't be opened gives an empty string, not an error.
  std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_;
};

TEST_F(DeviceTest, OnlyWebMailAndStoreAddressesAreOpenable) {
  struct Case {
    const char* url;
    bool openable;
  };
  // The first row already has "?" and "=", so the refused rows beside it fail for the character
  // they add. The HTTP row shows that the scheme's case doesn't matter, and the last one holds two
  // bytes outside ASCII.
  const Case cases[] = {
      {"https://example.org/murkwell?ref=title", true},
      {"HTTP://example.org", true},
      {"mailto:hello@example.org", true},
      {"market://details?id=org.example.murkwell", true},
      {"https://example.org/a?x=1&y=2", false},  // '&', '$', ';', quotes and brackets are refused
      {"https://example.org/a?x=$(id)", false},
      {"https://example.org/a;b", false},
      {"https://example.org/'q'", false},
      {"https://example.org/[1]", false},
      {"", false},
      {"https://", false},
      {"http:///path-without-host", false},
      {"mailto:", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org/file", false},
      {"--help", false},
      {"example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/`id`", false},
      {"https://example.org/\"quoted\"", false},
      {"https://example.org/a|b", false},
      {"https://example.org/\n", false},
      {"https://example.org/\\x", false},
      {"https://ex\xC3\xA4mple.org/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.openable) << c.url;
}

TEST_F(DeviceTest, ARefusedAddressIsTracedWarnedAndNotHandedOn) {
  Harness h;
  EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
  EXPECT_TRUE(h.log.Contains("refused \"file:///etc/passwd\"", LogLevel::Warning));
  EXPECT_TRUE(OpenUrl("https://example.org/store"));
  auto urls = Trace::Recorded("url");
  // The refused address is recorded as well, so the accepted one is at index 1.
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[1]["url"], "https://example.org/store");
}

TEST_F(DeviceTest, TheOpenerGetsTheAddressAsItsOneArgument) {
  // A stand-in for xdg-open that writes down how it was called.
  fs::path record = root_ / "argv.txt";
  fs::path opener = root_ / "fake-open";
  // The script writes the number of arguments, then each on its own line. It fills a .tmp file and
  // renames it, so the loop below, which waits for the final name, can't read a half-written
  // record.
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record.string() << ".tmp'\nmv '"
                        << record.string() << ".tmp' '" << record.string() << "'\n";
  // Grants the execute permission, which a newly written file lacks.
  fs::permissions(opener, fs::perms::owner_all);

  // Characters a shell would make something of: the opener is never a shell, but the check
  // refuses them anyway, so this goes to the backend directly.
  const std::string pwned = (root_ / "pwned").string();
  // $IFS would expand to a separator in a shell, so each touch would create the marker file
  // without a literal space in the address.
  const std::string url = "https://example.org/a?x=1;touch$IFS" + pwned + "&y=$(touch$IFS" + pwned + ")'";
  XdgUrlOpener open(opener.string());
  EXPECT_TRUE(open.Open(url));
  // The opener runs on its own; it writes down its arguments within seconds.
  for (int i = 0; i < 1000 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The wait above gives up after 1000 rounds of 10 ms, about ten seconds.
  ASSERT_TRUE(fs::exists(record)) << "the opener never ran";
  // The leading 1 is the argument count: the address arrived whole, neither split nor expanded.
  EXPECT_EQ(ReadFile(record), "1\n" + url + "\n");
  // Checked after the record exists, so the script has already handled its arguments by now.
  EXPECT_FALSE(fs::exists(root_ / "pwned"));
}

TEST_F(DeviceTest, AMissingOpenerIsReported) {
  LogCapture log;
  XdgUrlOpener open("murkwell-no-such-opener");
  // A program that can't be found is known by the time Open returns, so the caller gets false and
  // not a silent failure later.
  EXPECT_FALSE(open.Open("https://example.org"));
  EXPECT_TRUE(log.Contains("murkwell-no-such-opener was not found", LogLevel::Warning));
}

TEST_F(DeviceTest, AnalyticsEventsLandInTheSettingsDatabaseWithTheirTime) {
  fs::path file = root_ / "settings.db";
  SettingsStore::SetCurrent(std::make_unique<SettingsStore>(file));
  SettingsStore::Current().SetInt("key_music", 0);
  // Puts the setting into the file before the analytics use the same database, so the end of the
  // test can tell whether it survived.
  SettingsStore::Current().Save();

  Harness h;
  // Held through a shared pointer so the test can still read the events after handing the service
  // to the device.
  auto analytics = std::make_shared<LocalAnalytics>();
  DeviceServices services;
  services.analytics = analytics;
  Device::Install(services);
  // Thirty steps amount to half a second of run time, so the events are expected at 0.5 and, after
  // thirty more, at 1.0.
  h.Step(30);
  Analytics::LogEvent("Rate_Us_Show");
  h.Step(30);
  Analytics::LogEvent("Title", "Music_Touched", 1);

  auto events = analytics->Read();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "Rate_Us_Show");
  // An event logged with a name alone has neither a parameter nor a value; both stay unset, not
  // empty or zero.
  EXPECT_FALSE(events[0].parameter);
  EXPECT_FALSE(events[0].value);
  EXPECT_NEAR(events[0].runSeconds, 0.5, 1e-4);
  EXPECT_EQ(events[1].name, "Title");
  EXPECT_EQ(events[1].parameter, "Music_Touched");
  EXPECT_EQ(events[1].value, 1);
  EXPECT_NEAR(events[1].runSeconds, 1.0, 1e-4);
  // Ten characters of date, the T, eight of time and the Z make 20, which puts the T at index 10.
  ASSERT_EQ(events[1].time.size(), 20u);  // 2026-12-23T04:31:07Z
  EXPECT_EQ(events[1].time[10], 'T');
  EXPECT_EQ(events[1].time.back(), 'Z');

  // The settings store opens the file again as its own: nothing moved aside, nothing lost.
  LogCapture log;
  SettingsStore::SetCurrent(std::make_unique<SettingsStore>(file));
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
  // The fallback 1 differs from the stored 0, so a lost setting would show.
  EXPECT_EQ(SettingsStore::Current().GetInt("key_music", 1), 0);
  EXPECT_EQ(analytics->Read().size(), 2u);
}

TEST_F(DeviceTest, AnalyticsWithoutASettingsFileWarnsOnce) {
  LogCapture log;
  // The folder "missing" is never created, so no database can be opened there.
  LocalAnalytics analytics(root_ / "missing" / "settings.db");
  analytics.Event("Normal_Touched");
  // The second event must fail quietly: the warning is given once, not per event.
  analytics.Event("Quit_Touched");
  int warnings = 0;
  for (const auto& line : log.lines)
    if (line.level == LogLevel::Warning && line.text.find("missing/settings.db") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST_F(DeviceTest, SharingOnTheDesktopSaysWhereTheScreenshotIs) {
  Harness h;
  SaveOnlyShare share;
  fs::path png = root_ / "screenshot.png";
  // The file doesn't exist yet, so this call has to end in a warning and no message box.
  share.ShareImage(png, "Look at my fish", "YO! I Love Murkwell!");
  EXPECT_TRUE(h.log.Contains("screenshot.png was not found", LogLevel::Warning));
  EXPECT_TRUE(Trace::Recorded("messagebox").empty());

  // The content needn't be a real image; that the file exists is enough for the second call.
  std::ofstream(png) << "png";
  share.ShareImage(png, "Look at my fish", "YO! I Love Murkwell!");
  auto boxes = Trace::Recorded("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]["title"], "YO! I Love Murkwell!");
  std::string text = boxes[0]["text"];
  EXPECT_NE(text.find("Look at my fish"), std::string::npos);
  EXPECT_NE(text.find(png.string()), std::string::npos);
}

TEST_F(DeviceTest, HeadlessServicesKeepWhatTheTraceDoesNotShow) {
  Harness h;
  // The harness has installed this device, and the test uses it both to set the answers and to
  // read back what was recorded.
  HeadlessDevice* device = InstalledHeadlessDevice();
  ASSERT_NE(device, nullptr);
  device->reviewFlowReady = false;
  device->reachability = NetworkReachability::NotReachable;

  Share::Image("/data/screenshot.png", "text", "title");
  Leaderboard::Show("Brinefin");
  // Both start out opposite to the expected result, so the callback must really run and write
  // them.
  bool answered = false, ready = true;
  Review::RequestFlow([&](bool r) {
    answered = true;
    ready = r;
  });
  // No frame is stepped in between, so the answer has to arrive before RequestFlow returns.
  EXPECT_TRUE(answered);
  EXPECT_FALSE(ready);
  EXPECT_EQ(Network::Reachability(), NetworkReachability::NotReachable);
  ASSERT_EQ(device->shares.size(), 1u);
  EXPECT_EQ(device->shares[0].chooserTitle, "title");
  EXPECT_EQ(device->leaderboardsShown, std::vector<std::string>{"Brinefin"});

  EXPECT_FALSE(h.engine().quitRequested);
  // Quitting sets a flag on the engine and returns, which is why the test can go on and check it.
  Application::Quit();
  EXPECT_TRUE(h.engine().quitRequested);
}

}  // namespace
}  // namespace murkwell
