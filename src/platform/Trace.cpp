/*
 * Turns events into JSON records and hands them to a file, to a vector in memory, or to both. The
 * sinks share one TraceState, built on first use and guarded by its mutex. Switching a sink
 * changes its flag under the lock; after the lock is released, Rehook installs or removes the log
 * and store listeners to match. Those listeners and the scene handler feed Write, which stamps
 * each record and outputs it under the same lock.
 */
#include "platform/Trace.h"

#include <cmath>
#include <fstream>
#include <mutex>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

namespace murkwell {
namespace {

const char* ModeName(LoadSceneMode mode) { return mode == LoadSceneMode::Single ? "single" : "additive"; }

struct TraceState {
  TraceState() {
    // Built after the log and the store's slot, so both outlive this state at exit.
    Log::RemoveListener(-1);
    SettingsStore::SetCurrentWriteObserver(nullptr);
  }
  ~TraceState() { Unhook(); }

  std::mutex mutex;
  std::ofstream file;
  std::filesystem::path fileName;
  bool writing = false;
  bool recording = false;
  std::vector<TraceRecord> recorded;
  int logListener = 0;
  bool hooked = false;

  // The flag keeps a second sink from adding a second log listener, which would trace each line
  // twice and lose the id needed to remove the first.
  void Hook() {
    if (hooked) return;
    hooked = true;
    logListener = Log::AddListener([](const LogLine& line) {
      Trace::Write("log", {{"level", LogLevelName(line.level)}, {"text", line.text}});
    });
    SettingsStore::SetCurrentWriteObserver([](const std::string& key, const std::string& json) {
      // With exceptions off, text that isn't valid JSON comes back as discarded and is stored as a
      // string: 5 is traced as a number, a cut-off [1, as the text "[1,".
      TraceRecord value = TraceRecord::parse(json, nullptr, false);
      if (value.is_discarded()) value = json;
      Trace::Write("store", {{"key", key}, {"value", std::move(value)}});
    });
  }
  void Unhook() {
    if (!hooked) return;
    hooked = false;
    Log::RemoveListener(logListener);
    SettingsStore::SetCurrentWriteObserver(nullptr);
  }
  void Rehook() {
    if (writing || recording)
      Hook();
    else
      Unhook();
  }
};

TraceState& State() {
  static TraceState state;
  return state;
}

// Set while this thread is inside Write: a record raised by writing one (a log line about the
// file) is dropped instead of looping.
thread_local bool t_inWrite = false;

// For example, 1.23456789 scales to 1234567.89, rounds to 1234568 and comes back as 1.234568.
double RoundedSeconds(double seconds) { return std::round(seconds * 1e6) / 1e6; }

}  // namespace

bool Trace::Start(const std::filesystem::path& file) {
  TraceState& s = State();
  std::error_code error;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  {
    std::lock_guard lock(s.mutex);
    // The old file is closed before the new one is tried, so a second Start that fails leaves no
    // file being written.
    if (s.file.is_open()) s.file.close();
    s.writing = false;
    s.file.open(file, std::ios::out | std::ios::trunc);
    s.writing = s.file.is_open();
    s.fileName = file;
  }
  s.Rehook();
  // Reported after the lock is released: with memory recording on, the error can come back through
  // the log listener into Write, which takes the same non-recursive mutex.
  if (!s.writing) {
    Log::Error("trace " + file.string() + ": cannot be opened for writing" +
               (error ? " (" + error.message() + ")" : std::string()));
    return false;
  }
  return true;
}

void Trace::Stop() {
  TraceState& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) {
      s.file.flush();
      s.file.close();
    }
    s.writing = false;
  }
  s.Rehook();
}

bool Trace::Writing() {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  return s.writing;
}

void Trace::StartRecording() {
  TraceState& s = State();
  {
    std::lock_guard lock(s.mutex);
    s.recorded.clear();
    s.recording = true;
  }
  s.Rehook();
}

void Trace::StopRecording() {
  TraceState& s = State();
  {
    std::lock_guard lock(s.mutex);
    s.recording = false;
  }
  s.Rehook();
}

bool Trace::RecordingInMemory() {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  return s.recording;
}

std::vector<TraceRecord> Trace::Recorded() {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  return s.recorded;
}

std::vector<TraceRecord> Trace::Recorded(std::string_view kind) {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  std::vector<TraceRecord> out;
  // Indexing a const record requires the key to exist; Write puts "kind" into each one.
  for (const auto& r : s.recorded)
    if (r["kind"] == kind) out.push_back(r);
  return out;
}

void Trace::ClearRecorded() {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  s.recorded.clear();
}

void Trace::AttachEngine(Engine& engine) {
  TraceState* owner = &State();
  // The state's address serves as the owner tag. Removing by it first keeps a second attach from
  // doubling the scene records.
  engine.sceneLoaded.RemoveOwner(owner);
  engine.sceneLoaded.Add(
      [](const Scene& scene, LoadSceneMode mode) {
        Trace::Write("scene", {{"name", scene.name()}, {"mode", ModeName(mode)}});
      },
      owner);
}

bool Trace::Active() {
  TraceState& s = State();
  std::lock_guard lock(s.mutex);
  return s.writing || s.recording;
}

void Trace::Write(std::string_view kind, TraceRecord fields) {
  if (t_inWrite) return;
  t_inWrite = true;
  TraceState& s = State();
  std::string failure;
  {
    std::lock_guard lock(s.mutex);
    if (s.writing || s.recording) {
      TraceRecord record = TraceRecord::object();
      double t = 0;
      int frame = 0;
      if (Engine::HasCurrent()) {
        const FrameTime& time = Engine::Current().time();
        t = time.unscaledTime;
        frame = time.frameCount;
      }
      record["t"] = RoundedSeconds(t);
      record["frame"] = frame;
      record["kind"] = kind;
      // Fields go in after the stamps, and a value that isn't an object adds nothing.
      if (fields.is_object())
        for (auto& [key, value] : fields.items()) record[key] = value;

      if (s.writing) {
        // Text the game passes through (log lines, names) may hold bad UTF-8; it is replaced,
        // not allowed to break the line.
        s.file << record.dump(-1, ' ', false, TraceRecord::error_handler_t::replace) << '\n';
        s.file.flush();
        if (!s.file) {
          failure = "trace " + s.fileName.string() + ": writing failed; the trace stops here";
          s.file.close();
          s.writing = false;
        }
      }
      if (s.recording) s.recorded.push_back(std::move(record));
    }
  }
  t_inWrite = false;
  // The failure text is carried out of the lock and past the t_inWrite reset, so a memory sink can
  // still record the error. Rehook then drops the listeners if no sink is left.
  if (!failure.empty()) {
    Log::Error(failure);
    s.Rehook();
  }
}

}  // namespace murkwell
