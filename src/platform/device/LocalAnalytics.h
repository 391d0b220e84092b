#pragma once
// Analytics kept on this machine: each event is a row of the table "analytics_events" in the
// settings database (the settings store leaves that table alone), with the wall-clock time and
// the seconds since the start of the run.
//
//   analytics_events(id INTEGER PRIMARY KEY, time TEXT NOT NULL   -- UTC, "2026-12-23T04:31:07Z"
//                    run_seconds REAL NOT NULL, name TEXT NOT NULL,
//                    parameter TEXT, value INTEGER,                -- both NULL for a plain event
//                    run TEXT, stage INTEGER, mode TEXT)           -- which run, and where it was
//
// `run` tells the runs of this machine apart (the start time and the process); `stage` and `mode`
// come from the context the program installs (SetContext), NULL without one. A table from before
// these columns gets them added; its old rows read them as absent.
//
// Each event opens the file, adds its row in one statement and closes it again, so a settings
// file moved aside or swapped in between is followed. When the settings are kept in memory only
// (unwritable folder), or a write fails, events are dropped with one warning.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Device.h"

namespace murkwell {

class LocalAnalytics final : public AnalyticsBackend {
 public:
  struct StoredEvent {
    std::string time;
    double runSeconds = 0;
    std::string name;
    std::optional<std::string> parameter;
    std::optional<std::int32_t> value;
    std::string run;
    std::optional<std::int32_t> stage;
    std::string mode;
  };
  // Where the game stands when an event is kept.
  struct Context {
    std::optional<std::int32_t> stage;
    std::string mode;
  };
  // Asked for each event kept from now on, by every LocalAnalytics; empty: no context.
  static void SetContext(std::function<Context()> context);

  // Writes into the process-wide settings store's file (SettingsStore::Current().File()).
  LocalAnalytics() = default;
  // Writes into `file`, which must already be a settings database.
  explicit LocalAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

  void Event(const std::string& name) override;
  void Event(const std::string& name, const std::string& parameter, std::int32_t value) override;

  // The events in the table, oldest first; empty (with a warning) when it can't be read.
  std::vector<StoredEvent> Read() const;

 private:
  void Store(const std::string& name, const std::string* parameter, std::int32_t value);
  std::optional<std::filesystem::path> Target() const;
  void WarnOnce(const std::string& text);

  std::optional<std::filesystem::path> file_;
  bool warned_ = false;
};

}  // namespace murkwell
