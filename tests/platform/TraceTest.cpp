// The trace: every kind of record with its fields, the file written line by line, and a trace
// file that can't be written.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Trace.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/AssetPaths.h"
#include "platform/device/Device.h"
#include "platform/testing/Harness.h"

namespace murkwell {
namespace {

namespace fs = std::filesystem;

// Gives each test a temporary root holding one silent clip, and points the process-wide asset
// folders at it. Trace, the current store and those folders are global state, so TearDown has to
// undo them for the next test.
class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "murkwell-trace-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // A 1 s silent clip for the sound and music cases.
    fs::create_directories(root_ / "Audios");
    std::ofstream wav(root_ / "Audios" / "SE_Button.wav", std::ios::binary);
    const unsigned char header[44] = {'R', 'I', 'F', 'F', 36 + 0x10, 0x27, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't',
                                      ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16,
                                      0, 'd', 'a', 't', 'a', 0x10, 0x27, 0, 0};
    wav.write(reinterpret_cast<const char*>(header), 44);
    wav << std::string(10000, '\0');  // 5000 frames at 8 kHz... 0.625 s
    wav.close();
    SetGeneratedDir(root_);
    // This folder is never created, which keeps the game's real assets out of the tests.
    SetAssetsDir(root_ / "no-assets");
  }
  void TearDown() override {
    // The trace is stopped and the store closed before the folder is removed, since both may have
    // files open in it; the store also saves as it closes.
    Trace::Stop();
    SettingsStore::SetCurrent(nullptr);
    SetGeneratedDir({});
    SetAssetsDir({});
    fs::remove_all(root_);
  }

  // The record's fields past t, frame and kind.
  static TraceRecord Fields(TraceRecord record) {
    record.erase("t");
    record.erase("frame");
    record.erase("kind");
    return record;
  }

  fs::path root_;
};

TEST_F(TraceTest, EachKindCarriesItsFields) {
  // Installed before the first store case so that those writes go to a database under root_ and
  // not to the user's own settings.
  SettingsStore::SetCurrent(std::make_unique<SettingsStore>(root_ / "settings.db"));
  Harness h;
  // The builders are empty: a load only has to find the scene's name and adds nothing that could
  // record more.
  h.engine().RegisterScene("Game_1", [](Scene&) {});
  h.engine().RegisterScene("Loading", [](Scene&) {});
  auto& speaker = h.Create("Speaker");
  auto& effect = speaker.AddComponent<AudioSource>();
  auto& music = speaker.AddComponent<MusicPlayer>();
  effect.SetClip(Audio::LoadClip("Audios/SE_Button"));
  music.SetClip(Audio::LoadClip("Audios/SE_Button"));

  struct Case {
    const char* kind;
    std::function<void()> action;
    const char* fields;
  };
  // The cases run from top to bottom on shared objects: Stop follows Play, Resume follows Pause,
  // and DeleteKey removes the name set just before it. Reordering them changes what the later ones
  // act on.
  const Case cases[] = {
      {"sound", [&] { effect.Play(); }, R"({"name":"SE_Button","loop":false})"},
      {"sound", [&] { effect.Stop(); }, R"({"name":"SE_Button","stop":true})"},
      {"music", [&] { music.Play(); }, R"({"name":"SE_Button"})"},
      {"music", [&] { music.Pause(); }, R"({"pause":true})"},
      {"music", [&] { music.Resume(); }, R"({"resume":true})"},
      {"music", [&] { music.Stop(); }, R"({"stop":true})"},
      {"vibration", [] { Haptics::OneShot(20, 40); }, R"({"type":"oneshot","ms":20,"amplitude":40})"},
      {"vibration", [] { Haptics::Waveform({0, 20, 20, 80}, {0, 40, 0, 255}, -1); },
       R"({"type":"waveform","timings":[0,20,20,80],"amplitudes":[0,40,0,255],"repeat":-1})"},
      {"vibration", [] { Haptics::Duration(80); }, R"({"type":"duration","ms":80})"},
      {"vibration", [] { Haptics::Pattern({0, 40, 20, 40}, 2); }, R"({"type":"pattern","timings":[0,40,20,40],"repeat":2})"},
      {"vibration", [] { Haptics::Default(); }, R"({"type":"default"})"},
      {"vibration", [] { Haptics::Cancel(); }, R"({"type":"cancel"})"},
      {"analytics", [] { Analytics::LogEvent("Quit_Touched"); }, R"({"name":"Quit_Touched"})"},
      {"analytics", [] { Analytics::LogEvent("Title", "Sound_Touched", 1); },
       R"({"name":"Title","param":"Sound_Touched","value":1})"},
      {"scene", [&] { h.engine().LoadSceneNow("Game_1"); }, R"({"name":"Game_1","mode":"single"})"},
      {"scene", [&] { h.engine().LoadSceneNow("Loading", LoadSceneMode::Additive); },
       R"({"name":"Loading","mode":"additive"})"},
      {"log", [] { Log::Info("hello"); }, R"({"level":"info","text":"hello"})"},
      {"log", [] { Log::Warning("careful"); }, R"({"level":"warning","text":"careful"})"},
      {"log", [] { Log::Error("broken"); }, R"({"level":"error","text":"broken"})"},
      {"messagebox", [] { MessageBox::Show("Connection error", "Please check your network connection."); },
       R"({"title":"Connection error","text":"Please check your network connection."})"},
      {"url", [] { OpenUrl("market://details?id=org.example.murkwell"); },
       R"({"url":"market://details?id=org.example.murkwell"})"},
      {"store", [] { SettingsStore::Current().SetInt("key_sound", 0); }, R"({"key":"key_sound","value":0})"},
      {"store", [] { SettingsStore::Current().SetFloat("Time_Attack_Mode_Remain", 1.5f); },
       R"({"key":"Time_Attack_Mode_Remain","value":1.5})"},
      {"store", [] { SettingsStore::Current().SetString("name", "Fin"); }, R"({"key":"name","value":"Fin"})"},
      {"store", [] { SettingsStore::Current().DeleteKey("name"); }, R"({"key":"name","value":null})"},
  };
  // Counts the steps alongside the engine, one per case, to predict the frame and time in each
  // record.
  int frame = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.fields);
    h.Step(1);
    ++frame;
    // Cleared after the step, so whatever the frame itself recorded is not mistaken for the
    // action's single record.
    Trace::ClearRecorded();
    c.action();
    auto records = Trace::Recorded(c.kind);
    // An assertion, because the next line indexes the first record; a failure here ends the
    // remaining cases too.
    ASSERT_EQ(records.size(), 1u);
    const TraceRecord& r = records[0];
    ASSERT_TRUE(r.contains("t") && r.contains("frame"));
    // Also shows that fields keep the order they were added in: sorted by name, "frame" would come
    // first.
    EXPECT_EQ(r.begin().key(), "t");  // t, frame and kind lead each line
    EXPECT_EQ(r["frame"], frame);
    // Time advances by a sixtieth of a second per step, so the third case, on frame 3, expects t =
    // 0.05.
    EXPECT_NEAR(r["t"].get<double>(), frame / 60.0, 1e-6);
    EXPECT_EQ(Fields(r), TraceRecord::parse(c.fields));
  }
}

TEST_F(TraceTest, TheFileHoldsOneRecordPerLineAsThingsHappen) {
  Harness h;
  // The "runs" folder does not exist yet, so Start has to create it.
  fs::path file = root_ / "runs" / "trace.jsonl";
  ASSERT_TRUE(Trace::Start(file));
  h.Step(6);
  Haptics::OneShot(40, 120);
  Log::Warning("line with \"quotes\"\nand a break");
  h.Step(6);
  Analytics::LogEvent("Normal_Touched");

  // Written already, before the trace stops.
  auto lines = [&] {
    std::vector<TraceRecord> out;
    std::ifstream in(file);
    // The file is opened afresh on each call and parsed line by line. A line break left unescaped
    // in a record would split it into two pieces that fail to parse, which is why the warning
    // above contains one.
    for (std::string line; std::getline(in, line);) out.push_back(TraceRecord::parse(line));
    return out;
  };
  auto written = lines();
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0]["kind"], "vibration");
  EXPECT_EQ(written[1]["text"], "line with \"quotes\"\nand a break");
  EXPECT_EQ(written[2]["kind"], "analytics");
  // Two runs of 6 steps make 12 frames, and 12 / 60 = 0.2 s.
  EXPECT_DOUBLE_EQ(written[2]["t"].get<double>(), 0.2);
  EXPECT_EQ(written[2]["frame"], 12);

  Trace::Stop();
  Analytics::LogEvent("Quit_Touched");
  // Still three lines: the event logged after Stop does not reach the file.
  EXPECT_EQ(lines().size(), 3u);
  // Recording in memory went on all along.
  EXPECT_EQ(Trace::Recorded("analytics").size(), 2u);
}

TEST_F(TraceTest, AnUnwritableTraceFileIsNamed) {
  Harness h;
  // A plain file used as the parent folder makes the open fail whatever the user's permissions
  // are.
  fs::path blocker = root_ / "not-a-folder";
  std::ofstream(blocker) << "x";
  EXPECT_FALSE(Trace::Start(blocker / "trace.jsonl"));
  EXPECT_FALSE(Trace::Writing());
  // The harness captures the log, and the error must give the full path so that a mistyped trace
  // location can be recognised.
  EXPECT_TRUE(h.log.Contains((blocker / "trace.jsonl").string() + ": cannot be opened", LogLevel::Error));
}

}  // namespace
}  // namespace murkwell
