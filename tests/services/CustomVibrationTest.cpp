/*
 * Checks how a vibration type becomes a call on the device's vibrator, by reading back the trace
 * recorded under "vibration". The operating system description decides the form: API 26 gives
 * one-shots and waveforms with strengths, while API 25 or an unreadable level gives plain
 * durations and patterns. The level is kept once read, so a test that wants another one goes
 * through Use before it vibrates.
 */
#include <gtest/gtest.h>

#include "core/CommonDefine.h"
#include "platform/SystemInfo.h"
#include "platform/Trace.h"
#include "platform/device/Services.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempStore.h"
#include "services/CustomVibration.h"

using namespace murkwell;

namespace {

class CustomVibrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHeadlessServices(h.engine());
    Use("API-26 / Linux test");
  }
  // The override, the vibrator's availability and the kept level are static and outlive the
  // fixture, so they are put back for the next test.
  void TearDown() override {
    SystemInfo::SetOperatingSystemOverride("");
    VibratorService::SetAvailable(true);
    CustomVibration::ResetSetUp();
  }
  // The reset makes the next call read the new description instead of the kept level; the trace is
  // emptied so that only later vibrations are counted.
  void Use(const std::string& description) {
    SystemInfo::SetOperatingSystemOverride(description);
    CustomVibration::ResetSetUp();
    Trace::ClearRecorded();
  }
  std::vector<TraceRecord> Vibrations() { return Trace::Recorded("vibration"); }

  Harness h;
  TempStore store;
};

}  // namespace

TEST_F(CustomVibrationTest, EachTypePlaysItsPulseOrPattern) {
  struct Case {
    EVibrationType type;
    const char* kind;
    std::vector<std::int64_t> timings;  // a one-shot: {ms}
    std::vector<int> strengths;         // a one-shot: {amplitude}
  };
  // Waveform timings alternate pause and pulse, starting with a pause. Success waits 0 ms, pulses
  // 20 ms at 40, pauses 20 ms and pulses 80 ms at 255.
  const Case cases[] = {
      {EVibrationType::VibrateSuperLight_Peek, "oneshot", {20}, {40}},
      {EVibrationType::Selection, "oneshot", {20}, {40}},
      {EVibrationType::VibrateLight_Pop, "oneshot", {40}, {120}},
      {EVibrationType::VibrateLightLong_Cancelled, "oneshot", {80}, {255}},
      {EVibrationType::Success, "waveform", {0, 20, 20, 80}, {0, 40, 0, 255}},
      {EVibrationType::Warning, "waveform", {0, 80, 20, 40}, {0, 255, 0, 120}},
      {EVibrationType::Failed, "waveform", {0, 40, 20, 40, 20, 80, 20, 20}, {0, 120, 0, 120, 0, 255, 0, 40}},
  };
  for (const Case& c : cases) {
    Trace::ClearRecorded();
    CustomVibration::Do(c.type, false);
    auto v = Vibrations();
    ASSERT_EQ(v.size(), 1u) << static_cast<int>(c.type);
    EXPECT_EQ(v[0]["type"], c.kind);
    if (std::string(c.kind) == "oneshot") {
      EXPECT_EQ(v[0]["ms"], c.timings[0]);
      EXPECT_EQ(v[0]["amplitude"], c.strengths[0]);
    } else {
      EXPECT_EQ(v[0]["timings"].get<std::vector<std::int64_t>>(), c.timings);
      EXPECT_EQ(v[0]["amplitudes"].get<std::vector<int>>(), c.strengths);
      // On Android a repeat index of -1 plays the waveform once.
      EXPECT_EQ(v[0]["repeat"], -1);
    }
  }
}

TEST_F(CustomVibrationTest, OldApiLevelsLoseTheStrengths) {
  Use("Android OS 7.1 / API-25 (N2G47H)");
  // The level comes from the number after "API-", here 25, not from the version 7.1 before it.
  CustomVibration::Do(EVibrationType::Success);
  CustomVibration::Do(EVibrationType::VibrateLight_Pop);
  auto v = Vibrations();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0]["type"], "pattern");
  EXPECT_EQ(v[0]["timings"].get<std::vector<std::int64_t>>(), (std::vector<std::int64_t>{0, 20, 20, 80}));
  EXPECT_EQ(v[1]["type"], "duration");
  EXPECT_EQ(v[1]["ms"], 40);
}

TEST_F(CustomVibrationTest, TheSwitchOffSilencesEverything) {
  CommonDefine::setVibrate(false);
  for (int t = 0; t <= 6; ++t) CustomVibration::Do(static_cast<EVibrationType>(t));
  CustomVibration::Vibrate();
  EXPECT_TRUE(Vibrations().empty());
  // Switching back on shows that the empty trace came from the setting and not from a missing
  // recording.
  CommonDefine::setVibrate(true);
  CustomVibration::Vibrate();
  ASSERT_EQ(Vibrations().size(), 1u);
  EXPECT_EQ(Vibrations()[0]["type"], "default");
}

TEST_F(CustomVibrationTest, TheLevelIsReadOnceAndAnUnreadableOneFallsBackToDurations) {
  EXPECT_EQ(CustomVibration::AndroidSDKVersion(), 26);
  // Set directly, without the reset in Use, so the 26 already read must stand.
  SystemInfo::SetOperatingSystemOverride("API-25");
  EXPECT_EQ(CustomVibration::AndroidSDKVersion(), 26) << "read once per run";

  Use("Linux");
  EXPECT_EQ(CustomVibration::AndroidSDKVersion(), 0);
  EXPECT_TRUE(h.log.Contains("No API level", LogLevel::Warning));
  Trace::ClearRecorded();
  CustomVibration::Do(EVibrationType::VibrateLightLong_Cancelled);
  ASSERT_EQ(Vibrations().size(), 1u);
  EXPECT_EQ(Vibrations()[0]["type"], "duration");

  Use("Android OS 9 / API- 28 (x)");
  EXPECT_EQ(CustomVibration::AndroidSDKVersion(), 28) << "blanks around the number are allowed";
}

TEST_F(CustomVibrationTest, NoVibratorMeansNoCallsAndNoCrash) {
  VibratorService::SetAvailable(false);
  // Follows SetAvailable so that the set-up runs again with the vibrator already gone.
  Use("API-26");
  CustomVibration::Do(EVibrationType::Success);
  CustomVibration::AndroidCancelVibrations();
  EXPECT_TRUE(Vibrations().empty());
  EXPECT_TRUE(h.log.Contains("no vibrator", LogLevel::Warning));
}
