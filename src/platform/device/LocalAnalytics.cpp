#include "platform/device/LocalAnalytics.h"

#include <sqlite3.h>

#include <ctime>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

namespace murkwell {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS analytics_events ("
    "id INTEGER PRIMARY KEY, time TEXT NOT NULL, run_seconds REAL NOT NULL, name TEXT NOT NULL, "
    "parameter TEXT, value INTEGER)";
constexpr const char* kInsert =
    "INSERT INTO analytics_events (time, run_seconds, name, parameter, value) VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr const char* kSelect =
    "SELECT time, run_seconds, name, parameter, value FROM analytics_events ORDER BY id";
constexpr int kBusyTimeoutMs = 2000;

std::string UtcNow() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// One connection for one job; closes itself.
struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

struct Statement {
  sqlite3_stmt* s = nullptr;
  ~Statement() { sqlite3_finalize(s); }
};

}  // namespace

void LocalAnalytics::Event(const std::string& name) { Store(name, nullptr, 0); }

void LocalAnalytics::Event(const std::string& name, const std::string& parameter, std::int32_t value) {
  Store(name, &parameter, value);
}

std::optional<std::filesystem::path> LocalAnalytics::Target() const {
  if (file_) return file_;
  SettingsStore& store = SettingsStore::Current();
  if (!store.IsPersistent()) return std::nullopt;
  return store.File();
}

void LocalAnalytics::WarnOnce(const std::string& text) {
  if (warned_) return;
  warned_ = true;
  Log::Warning(text + "; analytics events are not kept");
}

void LocalAnalytics::Store(const std::string& name, const std::string* parameter, std::int32_t value) {
  auto file = Target();
  if (!file) {
    WarnOnce("analytics: the settings are kept in memory only");
    return;
  }
  // No CREATE flag: the settings store lays the file out; a file that isn't there is a fault.
  Connection c;
  std::string where = "analytics: " + file->string();
  if (sqlite3_open_v2(file->c_str(), &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    WarnOnce(where + " cannot be opened (" + c.Error() + ")");
    return;
  }
  sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
  if (sqlite3_exec(c.db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
    WarnOnce(where + ": the events table cannot be made (" + c.Error() + ")");
    return;
  }
  Statement insert;
  if (sqlite3_prepare_v2(c.db, kInsert, -1, &insert.s, nullptr) != SQLITE_OK) {
    WarnOnce(where + ": " + c.Error());
    return;
  }
  std::string time = UtcNow();
  double runSeconds = Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0.0;
  sqlite3_bind_text(insert.s, 1, time.c_str(), static_cast<int>(time.size()), SQLITE_TRANSIENT);
  sqlite3_bind_double(insert.s, 2, runSeconds);
  sqlite3_bind_text(insert.s, 3, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  if (parameter) {
    sqlite3_bind_text(insert.s, 4, parameter->c_str(), static_cast<int>(parameter->size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert.s, 5, value);
  } else {
    sqlite3_bind_null(insert.s, 4);
    sqlite3_bind_null(insert.s, 5);
  }
  if (sqlite3_step(insert.s) != SQLITE_DONE) WarnOnce(where + ": an event could not be written (" + c.Error() + ")");
}

std::vector<LocalAnalytics::StoredEvent> LocalAnalytics::Read() const {
  std::vector<StoredEvent> events;
  auto file = Target();
  if (!file) return events;
  Connection c;
  if (sqlite3_open_v2(file->c_str(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    Log::Warning("analytics: " + file->string() + " cannot be opened (" + c.Error() + ")");
    return events;
  }
  Statement select;
  if (sqlite3_prepare_v2(c.db, kSelect, -1, &select.s, nullptr) != SQLITE_OK) {
    // No table yet: no events were ever kept in this file.
    return events;
  }
  auto text = [&](int column) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(select.s, column));
    return p ? std::string(p, sqlite3_column_bytes(select.s, column)) : std::string();
  };
  while (sqlite3_step(select.s) == SQLITE_ROW) {
    StoredEvent e;
    e.time = text(0);
    e.runSeconds = sqlite3_column_double(select.s, 1);
    e.name = text(2);
    if (sqlite3_column_type(select.s, 3) != SQLITE_NULL) e.parameter = text(3);
    if (sqlite3_column_type(select.s, 4) != SQLITE_NULL) e.value = sqlite3_column_int(select.s, 4);
    events.push_back(std::move(e));
  }
  return events;
}

}  // namespace murkwell
