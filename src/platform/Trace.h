#pragma once
// The trace: one JSON object per line for everything the game did at the platform's edges —
// sounds and music started or stopped, vibrations, analytics events, scene loads, log lines,
// message boxes, opened addresses and settings writes. It is recorded at the platform
// interfaces, so a vibration is traced even when no device is there to feel it.
//
// Every record carries
//   t      seconds of real time since the start of the run (the engine's unscaledTime; in a
//          fixed-frame run that is frames x frame time), rounded to microseconds
//   frame  the engine's frame count
//   kind   "sound", "music", "vibration", "analytics", "scene", "log", "messagebox", "url",
//          "store"
// and the fields of its kind:
//   sound       name, loop (an effect started) | name, stop: true (a playing effect stopped)
//   music       name (started) | stop: true | pause: true | resume: true
//   vibration   type "oneshot" ms amplitude | "waveform" timings amplitudes repeat |
//               "duration" ms | "pattern" timings repeat | "default" | "cancel"
//   analytics   name [, param, value]
//   scene       name, mode ("single" or "additive")
//   log         level ("info", "warning", "error"), text
//   messagebox  title, text
//   url         url
//   store       key, value (the written value; null for a deleted key)
//
// Two sinks, each switched on its own:
//   Start(file)       writes lines to a file as things happen (each line flushed at once, so a
//                     crash keeps everything before it); Stop() closes it.
//   StartRecording()  keeps the records in memory for tests: Recorded() / Recorded("sound").
//                     The headless services switch it on.
// While either sink is on, the log and the process-wide settings store are listened to. Scene
// loads are heard from every engine passed to AttachEngine (the service installers do that).
//
// Records may come from any thread (the log can be written by a loader thread); the sinks are
// guarded. A record written while another is being written on the same thread (a log line
// raised by the trace itself) is dropped.

#include <filesystem>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace murkwell {

class Engine;

// A record keeps its fields in the order written: t, frame, kind, then the kind's fields.
using TraceRecord = nlohmann::ordered_json;

class Trace {
 public:
  // Opens `file` (truncated; its folder is created) and writes every later record to it. False,
  // with an error naming the file, when it can't be opened. A second Start replaces the file.
  static bool Start(const std::filesystem::path& file);
  // Flushes and closes the file. Recording in memory goes on if it was on.
  static void Stop();
  static bool Writing();

  // Keeps records in memory from now on (clearing what was kept before).
  static void StartRecording();
  static void StopRecording();
  static bool RecordingInMemory();
  static std::vector<TraceRecord> Recorded();
  static std::vector<TraceRecord> Recorded(std::string_view kind);
  static void ClearRecorded();

  // Hears `engine`'s scene loads. Attaching the same engine again changes nothing.
  static void AttachEngine(Engine& engine);

  // Records one event of `kind` with `fields` (an object). The platform interfaces call this;
  // nothing happens when no sink is on.
  static void Write(std::string_view kind, TraceRecord fields = TraceRecord::object());
  // True when some sink is on (callers may skip building a record otherwise).
  static bool Active();
};

}  // namespace murkwell
