/*
 * Records a run as JSON lines, reads such a file back, feeds it to a new run and compares the
 * traces of two runs. RunRecorder writes a header with the seed, options and settings, then input,
 * resets and changes of the frame time, each stamped with its frame, and finally an end line.
 * ReadRecording checks those lines and gathers them into a Recording, which RunPlayback hands out
 * frame by frame. Playback relies on the entries being in frame order, which ReadRecording
 * enforces. EncodeEntry and DecodeEntry are the two halves of the line format and have to change
 * together.
 */
#include "app/Recording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <sstream>

#include "app/CommandLine.h"

namespace murkwell {
namespace {

using Raw = InputSystem::RawEvent;
using nlohmann::json;

// ReadRecording looks for this key on the first line to tell a recording from some other JSON
// file; its value is the format version.
constexpr const char* kHeaderKey = "murkwell_recording";

// Key names in the order of the Key enumeration.
constexpr std::array<const char*, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "None",      "Space",      "Escape",      "Return",       "Backspace", "Tab",      "Left",     "Right",
    "Up",        "Down",       "F1",          "F2",           "F3",        "F4",       "F5",       "F6",
    "F7",        "F8",         "F9",          "F10",          "F11",       "F12",      "LeftShift", "RightShift",
    "LeftControl", "RightControl", "LeftAlt", "RightAlt",     "A",         "B",        "C",        "D",
    "E",         "F",          "G",           "H",            "I",         "J",        "K",        "L",
    "M",         "N",          "O",           "P",            "Q",         "R",        "S",        "T",
    "U",         "V",          "W",           "X",            "Y",         "Z",        "Alpha0",   "Alpha1",
    "Alpha2",    "Alpha3",     "Alpha4",      "Alpha5",       "Alpha6",    "Alpha7",   "Alpha8",   "Alpha9"};

// An initializer list that is too short leaves null pointers at the end of the array, so checking
// the last name catches a key added to the enumeration without one. It can't catch names in the
// wrong order.
static_assert(kKeyNames.back() != nullptr, "every key needs its name in a recording: add it to kKeyNames");

std::optional<Key> KeyNamed(const std::string& name) {
  // Starts at 1 to pass over "None", so a key line that names it is refused like an unknown key.
  for (std::size_t i = 1; i < kKeyNames.size(); ++i)
    if (name == kKeyNames[i]) return static_cast<Key>(i);
  return std::nullopt;
}

// One table serves both directions, NameOf when writing and DecodeEntry when reading, so the names
// in the file can't come apart.
struct KindName {
  Raw::Type type;
  const char* name;
};
constexpr KindName kKinds[] = {{Raw::Type::MouseMove, "mouse_move"},   {Raw::Type::MouseButton, "mouse_button"},
                               {Raw::Type::Wheel, "wheel"},             {Raw::Type::FingerDown, "finger_down"},
                               {Raw::Type::FingerMove, "finger_move"}, {Raw::Type::FingerUp, "finger_up"},
                               {Raw::Type::Key, "key"},                 {Raw::Type::PadAdded, "pad_added"},
                               {Raw::Type::PadRemoved, "pad_removed"}, {Raw::Type::PadButton, "pad_button"},
                               {Raw::Type::PadAxis, "pad_axis"},       {Raw::Type::Focus, "focus"}};

const char* NameOf(Raw::Type type) {
  for (const KindName& k : kKinds)
    if (k.type == type) return k.name;
  // EncodeEntry writes a type missing from the table as "unknown", which DecodeEntry refuses.
  return nullptr;
}

// A finite number that fits a float.
std::optional<float> FloatField(const json& line, const char* name, std::string& error) {
  auto it = line.find(name);
  if (it == line.end() || !it->is_number()) {
    error = std::string("\"") + name + "\" must be a number";
    return std::nullopt;
  }
  // Read as a double first, so the range can be checked before narrowing: 1e39 is a fine double
  // but lies beyond the largest float, about 3.4e38.
  double v = it->get<double>();
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
    error = std::string("\"") + name + "\" is out of range";
    return std::nullopt;
  }
  return static_cast<float>(v);
}

// Both limits are allowed values. Numbers with a fraction or exponent, such as 2.0, are refused,
// since the parser keeps them as floating point.
std::optional<int> IntField(const json& line, const char* name, int low, int high, std::string& error) {
  auto it = line.find(name);
  if (it == line.end() || !it->is_number_integer()) {
    error = std::string("\"") + name + "\" must be a whole number";
    return std::nullopt;
  }
  // Held in 64 bits until it has passed the limits; 3000000000 would not fit an int and has to be
  // refused before the cast.
  auto v = it->get<std::int64_t>();
  if (v < low || v > high) {
    error = std::string("\"") + name + "\" must be " + std::to_string(low) + " to " + std::to_string(high);
    return std::nullopt;
  }
  return static_cast<int>(v);
}

// A missing field that is not required reads as false. One that is present must be a real boolean
// either way; 0 and 1 are refused.
std::optional<bool> BoolField(const json& line, const char* name, bool required, std::string& error) {
  auto it = line.find(name);
  if (it == line.end() && !required) return false;
  if (it == line.end() || !it->is_boolean()) {
    error = std::string("\"") + name + "\" must be true or false";
    return std::nullopt;
  }
  return it->get<bool>();
}

// The event's position is set once both numbers have been read, so a failure leaves it untouched.
bool ReadPosition(const json& line, Raw& e, std::string& error) {
  auto x = FloatField(line, "x", error);
  if (!x) return false;
  auto y = FloatField(line, "y", error);
  if (!y) return false;
  e.position = {*x, *y};
  return true;
}

json StoreToJson(const SettingsStore::ValueMap& store) {
  json j = json::object();
  for (const auto& [key, value] : store) {
    if (auto* i = std::get_if<std::int32_t>(&value)) j[key] = *i;
    else if (auto* f = std::get_if<float>(&value)) j[key] = static_cast<double>(*f);
    else j[key] = std::get<std::string>(value);
  }
  return j;
}

bool StoreFromJson(const json& j, SettingsStore::ValueMap& store, std::string& error) {
  if (!j.is_object()) {
    error = "\"store\" must be an object";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const json& v = it.value();
    // A whole number such as 3000000000 is too large for this branch and is not floating point
    // either, so it ends in the error below instead of quietly becoming a rounded float.
    if (v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
        v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max())
      store[it.key()] = static_cast<std::int32_t>(v.get<std::int64_t>());
    else if (v.is_number_float() && std::isfinite(v.get<double>()))
      store[it.key()] = static_cast<float>(v.get<double>());
    else if (v.is_string())
      store[it.key()] = v.get<std::string>();
    else {
      error = "store: \"" + it.key() + "\" must be a 32-bit whole number, a number or a text";
      return false;
    }
  }
  return true;
}

}  // namespace

// --- lines -------------------------------------------------------------------------------------

std::string EncodeEntry(const RecordedEntry& entry) {
  // Field order is kept as written here, so a line starts with its frame and kind.
  nlohmann::ordered_json j;
  j["frame"] = entry.frame;
  switch (entry.kind) {
    case RecordedEntry::Kind::Reset:
      j["kind"] = "reset";
      return j.dump();
    case RecordedEntry::Kind::End:
      j["kind"] = "end";
      return j.dump();
    case RecordedEntry::Kind::Dt:
      j["kind"] = "dt";
      j["dt"] = entry.dt;
      return j.dump();
    case RecordedEntry::Kind::Input:
      break;
  }
  const Raw& e = entry.event;
  const char* name = NameOf(e.type);
  j["kind"] = name ? name : "unknown";
  // Kinds that have no screen position return from within the switch. Mouse and finger kinds, the
  // wheel among them, leave it and get x and y below.
  switch (e.type) {
    case Raw::Type::MouseButton:
      j["button"] = e.id;
      j["down"] = e.down;
      break;
    case Raw::Type::FingerDown:
    case Raw::Type::FingerMove:
    case Raw::Type::FingerUp:
      j["finger"] = e.id;
      break;
    case Raw::Type::Key: {
      std::size_t k = static_cast<std::size_t>(e.key);
      j["key"] = k < kKeyNames.size() ? kKeyNames[k] : "None";
      j["down"] = e.down;
      return j.dump();
    }
    case Raw::Type::PadAdded:
    case Raw::Type::PadRemoved:
      j["pad"] = e.id;
      return j.dump();
    case Raw::Type::PadButton:
      j["pad"] = e.id;
      j["button"] = e.control;
      j["down"] = e.down;
      return j.dump();
    case Raw::Type::PadAxis:
      j["pad"] = e.id;
      j["axis"] = e.control;
      j["value"] = e.value;
      return j.dump();
    case Raw::Type::Focus:
      j["focused"] = e.down;
      return j.dump();
    default:
      break;
  }
  j["x"] = e.position.x;
  j["y"] = e.position.y;
  // Written only when true to keep the lines short; DecodeEntry takes a missing field as false.
  if (e.fromTouch) j["from_touch"] = true;
  return j.dump();
}

// Reads one parsed line back into an entry, the reverse of EncodeEntry. On failure it returns
// nothing and says in `error` what the field should have been; ReadRecording puts the file name
// and line number in front. Fields it doesn't know are ignored.
std::optional<RecordedEntry> DecodeEntry(const json& line, std::string& error) {
  if (!line.is_object()) {
    error = "expected a JSON object";
    return std::nullopt;
  }
  RecordedEntry entry;
  auto frame = IntField(line, "frame", 0, std::numeric_limits<int>::max(), error);
  if (!frame) return std::nullopt;
  entry.frame = *frame;
  auto kindIt = line.find("kind");
  if (kindIt == line.end() || !kindIt->is_string()) {
    error = "\"kind\" must be a text";
    return std::nullopt;
  }
  const std::string kind = kindIt->get<std::string>();
  if (kind == "reset") {
    entry.kind = RecordedEntry::Kind::Reset;
    return entry;
  }
  if (kind == "end") {
    entry.kind = RecordedEntry::Kind::End;
    return entry;
  }
  if (kind == "dt") {
    entry.kind = RecordedEntry::Kind::Dt;
    auto dt = FloatField(line, "dt", error);
    if (!dt) return std::nullopt;
    if (*dt < 0) {
      error = "\"dt\" must not be negative";
      return std::nullopt;
    }
    entry.dt = *dt;
    return entry;
  }
  // Not one of the fixed kinds, so it must name an input event.
  const KindName* found = nullptr;
  for (const KindName& k : kKinds)
    if (kind == k.name) found = &k;
  if (!found) {
    error = "unknown kind \"" + kind + "\"";
    return std::nullopt;
  }
  Raw& e = entry.event;
  e.type = found->type;
  switch (e.type) {
    case Raw::Type::Key: {
      auto keyIt = line.find("key");
      std::optional<Key> key = keyIt != line.end() && keyIt->is_string() ? KeyNamed(keyIt->get<std::string>()) : std::nullopt;
      if (!key) {
        error = "\"key\" must name a key";
        return std::nullopt;
      }
      e.key = *key;
      auto down = BoolField(line, "down", true, error);
      if (!down) return std::nullopt;
      e.down = *down;
      return entry;
    }
    case Raw::Type::PadAdded:
    case Raw::Type::PadRemoved:
    case Raw::Type::PadButton:
    case Raw::Type::PadAxis: {
      auto pad = IntField(line, "pad", 0, std::numeric_limits<int>::max(), error);
      if (!pad) return std::nullopt;
      e.id = *pad;
      if (e.type == Raw::Type::PadButton) {
        // Count is one past the last button, so the highest index allowed is Count - 1; the axis
        // below follows the same rule.
        auto button = IntField(line, "button", 0, static_cast<int>(GamepadButton::Count) - 1, error);
        if (!button) return std::nullopt;
        e.control = *button;
        auto down = BoolField(line, "down", true, error);
        if (!down) return std::nullopt;
        e.down = *down;
      } else if (e.type == Raw::Type::PadAxis) {
        auto axis = IntField(line, "axis", 0, static_cast<int>(GamepadAxis::Count) - 1, error);
        if (!axis) return std::nullopt;
        e.control = *axis;
        auto value = FloatField(line, "value", error);
        if (!value) return std::nullopt;
        if (*value < -1 || *value > 1) {
          error = "\"value\" must be -1 to 1";
          return std::nullopt;
        }
        e.value = *value;
      }
      return entry;
    }
    case Raw::Type::Focus: {
      auto focused = BoolField(line, "focused", true, error);
      if (!focused) return std::nullopt;
      e.down = *focused;
      return entry;
    }
    case Raw::Type::MouseButton: {
      auto button = IntField(line, "button", 0, 2, error);
      if (!button) return std::nullopt;
      e.id = *button;
      auto down = BoolField(line, "down", true, error);
      if (!down) return std::nullopt;
      e.down = *down;
      break;
    }
    case Raw::Type::FingerDown:
    case Raw::Type::FingerMove:
    case Raw::Type::FingerUp: {
      auto finger = IntField(line, "finger", 0, 1 << 20, error);
      if (!finger) return std::nullopt;
      e.id = *finger;
      break;
    }
    default:
      break;
  }
  // Reached by the kinds that broke out of the switch, the same ones for which EncodeEntry writes
  // a position.
  if (!ReadPosition(line, e, error)) return std::nullopt;
  auto fromTouch = BoolField(line, "from_touch", false, error);
  if (!fromTouch) return std::nullopt;
  e.fromTouch = *fromTouch;
  return entry;
}

std::optional<Recording> ReadRecording(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  const std::string where = file.string();
  if (!in) {
    error = where + ": cannot be opened";
    return std::nullopt;
  }
  Recording r;
  std::string text;
  int lineNo = 0;
  // Fills in the error as "file:line: what" and returns std::nullopt, so a caller can report and
  // leave in one statement.
  auto fail = [&](const std::string& what) {
    error = where + ":" + std::to_string(lineNo) + ": " + what;
    return std::nullopt;
  };
  int lastFrame = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    // The file is opened in binary, so the carriage return of a Windows line ending is still there
    // and has to go before the blank-line test.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty()) continue;
    // With the last argument false, the parser reports bad text through a discarded value instead
    // of an exception.
    json line = json::parse(text, nullptr, false);
    if (line.is_discarded()) return fail("not a JSON line");
    if (lineNo == 1) {
      auto version = line.is_object() ? line.find(kHeaderKey) : line.end();
      if (!line.is_object() || version == line.end())
        return fail(std::string("not a recording (the first line has no \"") + kHeaderKey + "\")");
      if (!version->is_number_integer() || version->get<std::int64_t>() != kRecordingVersion)
        return fail("a recording of version " + version->dump() + "; this game reads version " +
                    std::to_string(kRecordingVersion));
      auto seed = line.find("seed");
      // The parser stores a non-negative whole number as unsigned, so this one test refuses -1 and
      // 1.5 while letting the full 64-bit range through.
      if (seed == line.end() || !seed->is_number_unsigned()) return fail("\"seed\" must be a whole number 0 to 2^64-1");
      r.seed = seed->get<std::uint64_t>();
      if (auto opts = line.find("options"); opts != line.end()) {
        if (!opts->is_object()) return fail("\"options\" must be an object");
        r.options = *opts;
      }
      if (auto store = line.find("store"); store != line.end()) {
        std::string why;
        if (!StoreFromJson(*store, r.store, why)) return fail(why);
      }
      continue;
    }
    // A file without an end line is accepted, as a run that broke off leaves one behind; nothing
    // may follow an end line, though.
    if (r.endFrame) return fail("a line after the end line");
    std::string why;
    auto entry = DecodeEntry(line, why);
    if (!entry) return fail(why);
    // Several entries may share a frame, but the frame may not go back: BeginFrame and FrameDelta
    // both stop at the first entry that lies ahead.
    if (entry->frame < lastFrame)
      return fail("frame " + std::to_string(entry->frame) + " comes after frame " + std::to_string(lastFrame));
    lastFrame = entry->frame;
    if (entry->kind == RecordedEntry::Kind::End) r.endFrame = entry->frame;
    else r.entries.push_back(*entry);
  }
  if (lineNo == 0) {
    error = where + ": empty (not a recording)";
    return std::nullopt;
  }
  return r;
}

// --- options ------------------------------------------------------------------------------------

json RecordedOptions(const Options& o) {
  json j = json::object();
  // Left out when no stage was given, so that playback can tell "not chosen" from a number.
  if (o.stage) j["stage"] = *o.stage;
  j["mode"] = o.timeAttack ? "timeattack" : "normal";
  if (!o.scene.empty()) j["scene"] = o.scene;
  if (!o.sandbox.empty()) j["sandbox"] = o.sandbox;
  j["width"] = o.width;
  j["height"] = o.height;
  j["autoplay"] = o.autoplay;
  j["headless"] = o.headless;
  return j;
}

// Replaces the options that shape the run with the recorded ones and leaves the others as the
// command line set them. A missing field or one of the wrong type falls back to its default. The
// recorded "headless" is not applied, so a headless run can be replayed in a window.
void ApplyRecordedOptions(const json& r, Options& o) {
  auto str = [&](const char* key) { return r.contains(key) && r[key].is_string() ? r[key].get<std::string>() : ""; };
  auto num = [&](const char* key, int fallback) {
    return r.contains(key) && r[key].is_number_integer() ? r[key].get<int>() : fallback;
  };
  o.stage.reset();
  if (r.contains("stage") && r["stage"].is_number_integer()) o.stage = r["stage"].get<int>();
  o.timeAttack = str("mode") == "timeattack";
  o.scene = str("scene");
  o.sandbox = str("sandbox");
  o.width = num("width", 0);
  o.height = num("height", 0);
  o.autoplay = r.contains("autoplay") && r["autoplay"].is_boolean() && r["autoplay"].get<bool>();
  // The recorded run's taps are in its events; the run ends where the recording does.
  o.taps.clear();
  o.seconds.reset();
  o.frames.reset();
}

// --- recording ------------------------------------------------------------------------------------

bool RunRecorder::Start(const std::filesystem::path& file, std::uint64_t seed, const json& options,
                        const SettingsStore::ValueMap& store, std::string& error) {
  std::error_code ec;
  // The error code is not looked at: if the folder could not be made, opening the file fails and
  // reports it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = file.string() + ": cannot be written";
    return false;
  }
  nlohmann::ordered_json header;
  header[kHeaderKey] = kRecordingVersion;
  header["seed"] = seed;
  header["options"] = options;
  header["store"] = StoreToJson(store);
  out_ << header.dump() << '\n';
  // Puts the header on disk before the first frame, so that even a run that breaks off early
  // leaves a seed and settings behind.
  out_.flush();
  return true;
}

// The listeners hold `this` and the engine's address, so both the recorder and the engine have to
// stay in place until Finish takes the listeners away.
void RunRecorder::Attach(Engine& engine) {
  engine_ = &engine;
  InputSystem* input = engine.FindModule<InputSystem>();
  if (!input) return;
  input->SetListener(
      [this](const Raw& e) {
        RecordedEntry entry;
        entry.frame = engine_->time().frameCount;
        entry.event = e;
        Write(entry);
      },
      [this] {
        // Heard between frames; it takes effect in the next one.
        RecordedEntry entry;
        entry.kind = RecordedEntry::Kind::Reset;
        entry.frame = engine_->time().frameCount + 1;
        Write(entry);
      });
}

void RunRecorder::FrameDelta(const Engine& engine, float dt) {
  // Writes a line only when the frame time changes: a run with a steady 1/60 s gets a single one.
  // The comparison is exact on purpose, as a replay needs the very same value.
  if (!out_.is_open() || (lastDt_ && *lastDt_ == dt)) return;
  lastDt_ = dt;
  RecordedEntry entry;
  entry.kind = RecordedEntry::Kind::Dt;
  // Called before the frame is stepped, while the counter still shows the previous one; hence the
  // + 1, matched by RunPlayback::FrameDelta.
  entry.frame = engine.time().frameCount + 1;
  entry.dt = dt;
  Write(entry);
}

void RunRecorder::Finish(const Engine& engine) {
  if (!out_.is_open()) return;
  // The listeners go first, so no event can land after the end line or call a recorder that is
  // gone. A second Finish stops at the check above because the file is closed.
  if (InputSystem* input = engine.FindModule<InputSystem>()) input->SetListener({}, {});
  RecordedEntry entry;
  entry.kind = RecordedEntry::Kind::End;
  entry.frame = engine.time().frameCount;
  Write(entry);
  out_.close();
}

void RunRecorder::Write(const RecordedEntry& entry) {
  if (!out_.is_open()) return;
  out_ << EncodeEntry(entry) << '\n';
  // A run that crashes keeps what came before.
  out_.flush();
}

// --- playback -------------------------------------------------------------------------------------

RunPlayback::RunPlayback(Recording recording) : recording_(std::move(recording)) {}

// Asks the input system to shut its live sources, so that the recorded events are not mixed with
// what the devices send during the replay.
void RunPlayback::Attach(Engine& engine) {
  engine_ = &engine;
  if (InputSystem* input = engine.FindModule<InputSystem>()) input->ShutLiveSources(true);
}

// Expects the frame counter to stand at the frame being run, unlike FrameDelta, which looks one
// ahead.
void RunPlayback::BeginFrame() {
  if (!engine_) return;
  InputSystem* input = engine_->FindModule<InputSystem>();
  const int frame = engine_->time().frameCount;
  const auto& entries = recording_.entries;
  // Hands over what is due and remembers the place in next_. At frame 12, with entries for frames
  // 10, 12, 12 and 15 still waiting, the first three are taken and the last one stays.
  while (next_ < entries.size() && entries[next_].frame <= frame) {
    // Moves on for time entries too, which are not input; FrameDelta reads those by its own scan.
    const RecordedEntry& e = entries[next_++];
    if (!input) continue;
    if (e.kind == RecordedEntry::Kind::Reset) input->ResetPlayback();
    else if (e.kind == RecordedEntry::Kind::Input) input->PushPlayback(e.event);
  }
}

float RunPlayback::FrameDelta(const Engine& engine, float fallback) const {
  // The last dt line at or before the frame about to be stepped.
  const int frame = engine.time().frameCount + 1;
  float dt = fallback;
  // With 0.016 recorded at frame 1 and 0.033 at frame 40, frame 30 gets 0.016 and frame 41 gets
  // 0.033. Before the first time entry the fallback holds. The scan starts from the beginning on
  // each call, so it doesn't depend on next_ or on earlier calls.
  for (const RecordedEntry& e : recording_.entries) {
    if (e.frame > frame) break;
    if (e.kind == RecordedEntry::Kind::Dt) dt = e.dt;
  }
  return dt;
}

// Without an end line the last entry marks the end, and an empty recording ends at frame 0.
int RunPlayback::LastFrame() const {
  if (recording_.endFrame) return *recording_.endFrame;
  return recording_.entries.empty() ? 0 : recording_.entries.back().frame;
}

// --- comparing traces ---------------------------------------------------------------------------

namespace {

// Log lines written before the first frame tell of the run's surroundings (the renderer or
// "headless", the sound device): a windowed replay of a headless run differs there and nowhere
// else, so they are not compared.
bool Surroundings(const std::string& line) {
  // Matches the raw text, so it depends on the trace writing these fields side by side, in this
  // order and without spaces.
  return line.find("\"frame\":0,\"kind\":\"log\"") != std::string::npos;
}

// The next line that counts, and its number in the file.
bool NextCompared(std::istream& in, std::string& line, int& number) {
  while (std::getline(in, line)) {
    // Skipped lines are counted as well, so the number reported is the one an editor shows.
    ++number;
    if (!Surroundings(line)) return true;
  }
  return false;
}

}  // namespace

// Returns nothing when the compared lines agree, otherwise a message on the first difference. A
// file that can't be opened also comes back as a message.
std::optional<std::string> CompareTraces(const std::filesystem::path& expected, const std::filesystem::path& actual) {
  std::ifstream a(expected, std::ios::binary), b(actual, std::ios::binary);
  if (!a) return expected.string() + ": cannot be opened";
  if (!b) return actual.string() + ": cannot be opened";
  auto frameOf = [](const std::string& line) -> std::optional<long long> {
    json j = json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("frame") && j["frame"].is_number_integer()) return j["frame"].get<long long>();
    return std::nullopt;
  };
  std::string la, lb;
  int na = 0, nb = 0;
  for (;;) {
    // The two files advance separately, as they may hold different numbers of skipped lines; na
    // and nb need not be equal.
    bool hasA = NextCompared(a, la, na);
    bool hasB = NextCompared(b, lb, nb);
    if (!hasA && !hasB) return std::nullopt;
    if (hasA && hasB && la == lb) continue;
    std::ostringstream why;
    // The earlier of the two lines' frames: the first frame whose records differ.
    std::optional<long long> fa = hasA ? frameOf(la) : std::nullopt, fb = hasB ? frameOf(lb) : std::nullopt;
    // Frames 12 and 10 give 10. If one trace has ended or its line has no readable frame, the
    // other's frame is used, and "?" is printed when neither has one.
    std::optional<long long> first = fa && fb ? std::min(*fa, *fb) : fa ? fa : fb;
    std::string frame = first ? std::to_string(*first) : "?";
    why << "the trace parts from " << expected.string() << " at frame " << frame << " (line " << (hasA ? na : na + 1)
        << " of the expected trace)\n"
        << "  expected: " << (hasA ? la : std::string("(the trace ends)")) << "\n"
        << "  got:      " << (hasB ? lb : std::string("(the trace ends)"));
    return why.str();
  }
}

}  // namespace murkwell
