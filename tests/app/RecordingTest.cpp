// Recorded runs: every kind of input survives the trip through a line, and a file that is not a
// recording, or has a bad line, is refused naming the file and the line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Recording.h"

using namespace murkwell;
namespace fs = std::filesystem;

namespace {

using Raw = InputSystem::RawEvent;

// Sets only the frame and the event. The entry's kind keeps the default RecordedEntry gives it,
// and the round trip below doesn't compare it.
RecordedEntry At(int frame, Raw e) {
  RecordedEntry r;
  r.frame = frame;
  r.event = e;
  return r;
}

// control and value aren't parameters: they keep what the braces in e{} give them, so every
// compared member has a definite value even for events that don't use it. Pad fills those two in
// for the gamepad events.
Raw Make(Raw::Type type, int id, bool down, Key key, Vector2 at, bool fromTouch = false) {
  Raw e{};
  e.type = type;
  e.id = id;
  e.down = down;
  e.key = key;
  e.position = at;
  e.fromTouch = fromTouch;
  return e;
}

// Takes the event by value and returns the changed copy, so it can wrap Make inside a list. The
// pad's own number stays in id, while control holds the button or axis as a plain int.
Raw Pad(Raw e, int control, float value) {
  e.control = control;
  e.value = value;
  return e;
}

// The process id in the name keeps test processes that run at once from writing over each other.
// The stream is a temporary, so it is flushed and closed at the end of its statement and a reader
// sees the whole text. Writing the same name again replaces the file, and the caller removes it.
fs::path WriteFile(const std::string& name, const std::string& text) {
  fs::path file = fs::temp_directory_path() / ("murkwell_rec_" + std::to_string(::getpid()) + "_" + name);
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

// The seed is 2^64 - 1, the largest unsigned 64-bit value, so a reader that went through a double
// or a signed integer would change it. The store holds an integer, a fraction and a string, one
// for each type that is read back below. There is no newline at the end; users of the header add
// it.
constexpr const char* kHeader =
    R"({"murkwell_recording":1,"seed":18446744073709551615,"options":{"stage":4,"mode":"timeattack","autoplay":true},"store":{"Current_Stage":4,"Time_Attack_Mode_Remain":61.5,"name":"x"}})";

}  // namespace

TEST(Recording, EveryInputKindComesBackAsItWent) {
  // 12.25 and 700.125 are exact in binary, but 0.1f and 1/3 are not, so they come back equal only
  // if enough digits are written. Pairs of entries share a frame, as several inputs can arrive in
  // one.
  const std::vector<RecordedEntry> entries = {
      At(3, Make(Raw::Type::MouseMove, 0, false, Key::None, {12.25f, 700.125f})),
      At(3, Make(Raw::Type::MouseButton, 2, true, Key::None, {0.1f, 1.0f / 3.0f}, true)),
      At(4, Make(Raw::Type::Wheel, 0, false, Key::None, {0, -2})),
      At(5, Make(Raw::Type::FingerDown, 3, false, Key::None, {640, 360})),
      At(5, Make(Raw::Type::FingerMove, 3, false, Key::None, {638.7042236f, 262.0911255f})),
      At(6, Make(Raw::Type::FingerUp, 3, false, Key::None, {1, 2})),
      At(7, Make(Raw::Type::Key, 0, true, Key::Alpha9, {})),
      At(8, Make(Raw::Type::Key, 0, false, Key::LeftShift, {})),
      At(9, Make(Raw::Type::PadAdded, 2, false, Key::None, {})),
      At(9, Pad(Make(Raw::Type::PadButton, 2, true, Key::None, {}), static_cast<int>(GamepadButton::DPadLeft), 0)),
      At(9, Pad(Make(Raw::Type::PadAxis, 2, false, Key::None, {}), static_cast<int>(GamepadAxis::LeftY), -0.7312f)),
      At(10, Make(Raw::Type::PadRemoved, 2, false, Key::None, {})),
      At(10, Make(Raw::Type::Focus, 0, true, Key::None, {})),
  };
  for (const RecordedEntry& in : entries) {
    std::string line = EncodeEntry(in);
    std::string error;
    // The line goes through a real JSON parse, as text, before it is decoded. The result is
    // dereferenced below, so an empty one has to end the test here, with the line and the
    // decoder's reason shown.
    auto out = DecodeEntry(nlohmann::json::parse(line), error);
    ASSERT_TRUE(out) << line << ": " << error;
    EXPECT_EQ(out->frame, in.frame) << line;
    EXPECT_EQ(out->event.type, in.event.type) << line;
    // id means something else for each kind: the button for a mouse press, the finger for a touch
    // and the pad for gamepad events.
    EXPECT_EQ(out->event.id, in.event.id) << line;
    EXPECT_EQ(out->event.down, in.event.down) << line;
    EXPECT_EQ(out->event.key, in.event.key) << line;
    // Only the mouse button entry sets this flag, so that entry alone would show it being dropped.
    EXPECT_EQ(out->event.fromTouch, in.event.fromTouch) << line;
    EXPECT_EQ(out->event.control, in.event.control) << line;
    // Compared exactly, not nearly: -0.7312f must return as the same float.
    EXPECT_EQ(out->event.value, in.event.value) << line;
    // Bit for bit: a position off by a rounding would steer a replayed fish elsewhere.
    EXPECT_EQ(out->event.position.x, in.event.position.x) << line;
    EXPECT_EQ(out->event.position.y, in.event.position.y) << line;
  }
}

TEST(Recording, AWholeFileIsRead) {
  // Frames may jump, here from 1 to 9 to 20, and may repeat, as the two lines at frame 9 do; they
  // only may not go back.
  fs::path file = WriteFile("whole.jsonl", std::string(kHeader) + "\n" +
                                               R"({"frame":1,"kind":"dt","dt":0.016666668})" "\n"
                                               R"({"frame":9,"kind":"finger_down","finger":0,"x":5,"y":6})" "\n"
                                               R"({"frame":9,"kind":"reset"})" "\n"
                                               R"({"frame":20,"kind":"end"})" "\n");
  std::string error;
  auto r = ReadRecording(file, error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->seed, 18446744073709551615ull);
  EXPECT_EQ(r->options["stage"], 4);
  // std::get throws when the variant holds another type, so this also checks that a JSON 4 is kept
  // as an integer and 61.5 as a float.
  EXPECT_EQ(std::get<std::int32_t>(r->store.at("Current_Stage")), 4);
  EXPECT_FLOAT_EQ(std::get<float>(r->store.at("Time_Attack_Mode_Remain")), 61.5f);
  EXPECT_EQ(std::get<std::string>(r->store.at("name")), "x");
  // Four lines follow the header but only three become entries: the end line sets endFrame
  // instead. The count must hold before entries are indexed below.
  ASSERT_EQ(r->entries.size(), 3u);
  EXPECT_EQ(r->entries[0].kind, RecordedEntry::Kind::Dt);
  EXPECT_EQ(r->entries[2].kind, RecordedEntry::Kind::Reset);
  EXPECT_EQ(r->endFrame, 20);

  Options o;
  // Set beforehand so that the last check can tell a cleared limit from one that was never there.
  o.seconds = 3;
  ApplyRecordedOptions(r->options, o);
  EXPECT_EQ(o.stage, 4);
  EXPECT_TRUE(o.timeAttack);
  EXPECT_TRUE(o.autoplay);
  EXPECT_FALSE(o.seconds) << "the recording's end decides when the replay stops";
  fs::remove(file);
}

TEST(Recording, ABadFileIsRefusedNamingTheLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* line;
    const char* says;
  };
  const std::string h = std::string(kHeader) + "\n";
  // Each text has one thing wrong, so the phrase expected belongs to that check alone. For
  // example, 1e300 is a valid JSON number and fits a double, but is far beyond the largest float,
  // about 3.4e38.
  const std::vector<Case> cases = {
      {"empty", "", "", "empty"},
      {"not json", "hello\n", ":1:", "not a JSON line"},
      {"no header", R"({"frame":1,"kind":"end"})" "\n", ":1:", "not a recording"},
      {"newer version", R"({"murkwell_recording":2,"seed":1})" "\n", ":1:", "version 2"},
      {"bad seed", R"({"murkwell_recording":1,"seed":-1})" "\n", ":1:", "seed"},
      {"bad store", R"({"murkwell_recording":1,"seed":1,"store":{"k":[1]}})" "\n", ":1:", "store"},
      {"unknown kind", h + R"({"frame":1,"kind":"teleport"})" "\n", ":2:", "unknown kind \"teleport\""},
      {"no frame", h + R"({"kind":"reset"})" "\n", ":2:", "\"frame\""},
      {"frames go back", h + R"({"frame":5,"kind":"reset"})" "\n" R"({"frame":4,"kind":"reset"})" "\n", ":3:",
       "comes after frame 5"},
      {"position not a number", h + R"({"frame":1,"kind":"finger_up","finger":1,"x":"a","y":1})" "\n", ":2:", "\"x\""},
      {"position too far", h + R"({"frame":1,"kind":"mouse_move","x":1e300,"y":1})" "\n", ":2:", "out of range"},
      {"unknown key", h + R"({"frame":1,"kind":"key","key":"Hyper","down":true})" "\n", ":2:", "\"key\""},
      {"button out of range", h + R"({"frame":1,"kind":"mouse_button","button":7,"down":true,"x":1,"y":1})" "\n",
       ":2:", "\"button\""},
      {"pad axis past full", h + R"({"frame":1,"kind":"pad_axis","pad":0,"axis":1,"value":3})" "\n", ":2:", "\"value\""},
      {"pad button unknown", h + R"({"frame":1,"kind":"pad_button","pad":0,"button":99,"down":true})" "\n", ":2:",
       "\"button\""},
      {"negative dt", h + R"({"frame":1,"kind":"dt","dt":-1})" "\n", ":2:", "negative"},
      {"after the end", h + R"({"frame":1,"kind":"end"})" "\n" R"({"frame":2,"kind":"reset"})" "\n", ":3:",
       "after the end"},
      {"broken line", h + R"({"frame":1,"kind":)" "\n", ":2:", "not a JSON line"},
  };
  for (const Case& c : cases) {
    fs::path file = WriteFile("bad.jsonl", c.text);
    std::string error;
    // The checks in this loop are not fatal, so one failing case still removes its file and lets
    // the rest run.
    EXPECT_FALSE(ReadRecording(file, error)) << c.name;
    EXPECT_NE(error.find(file.string() + c.line), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    fs::remove(file);
  }
}

TEST(Recording, TracesThatPartAreReportedAtTheirFirstDifferentFrame) {
  const std::string common = R"({"t":0.1,"frame":6,"kind":"scene","name":"Title","mode":"single"})" "\n";
  fs::path expected = WriteFile("expected.jsonl", common + R"({"t":2,"frame":120,"kind":"sound","name":"SE_Button","loop":false})" "\n");
  fs::path same = WriteFile("same.jsonl", common + R"({"t":2,"frame":120,"kind":"sound","name":"SE_Button","loop":false})" "\n");
  fs::path early = WriteFile("early.jsonl", common + R"({"t":1,"frame":80,"kind":"sound","name":"SE_Button","loop":false})" "\n");
  fs::path shorter = WriteFile("short.jsonl", common);
  // An empty result means the traces match; otherwise it holds the report.
  EXPECT_FALSE(CompareTraces(expected, same));
  auto parted = CompareTraces(expected, early);
  ASSERT_TRUE(parted);
  // The expected sound is at frame 120 and the other at 80. The report gives the earlier frame,
  // 80, but counts lines in the expected trace.
  EXPECT_NE(parted->find("at frame 80 (line 2 of the expected trace)"), std::string::npos) << *parted;
  auto cut = CompareTraces(expected, shorter);
  ASSERT_TRUE(cut);
  // The short trace has no second line to take a frame from, so the frame comes from the expected
  // line, 120.
  EXPECT_NE(cut->find("at frame 120"), std::string::npos) << *cut;
  EXPECT_NE(cut->find("(the trace ends)"), std::string::npos) << *cut;
  for (const fs::path& f : {expected, same, early, shorter}) fs::remove(f);
}
