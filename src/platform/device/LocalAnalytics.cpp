/*
 * Appends each analytics event as one row to an SQLite table and reads the rows back. Both Event
 * overloads end in Store, which asks Target for the database file, opens its own connection,
 * brings the table up to the current columns, binds eight values and steps the insert once. Read
 * uses the same Target but opens the file read-only, so it meets an older column layout with a
 * second query instead of altering the table. The context callback and the run name are shared by
 * the whole process; the file override and the warned flag belong to one object.
 */
#include "platform/device/LocalAnalytics.h"

#include <sqlite3.h>

#include <unistd.h>

#include <ctime>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

namespace murkwell {
namespace {

// IF NOT EXISTS leaves an older table as it is, which is why Store checks the added columns one by
// one afterwards.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS analytics_events ("
    "id INTEGER PRIMARY KEY, time TEXT NOT NULL, run_seconds REAL NOT NULL, name TEXT NOT NULL, "
    "parameter TEXT, value INTEGER, run TEXT, stage INTEGER, mode TEXT)";
// Columns added since the first layout; a table that lacks them gets them.
constexpr const char* kAddedColumns[][2] = {{"run", "TEXT"}, {"stage", "INTEGER"}, {"mode", "TEXT"}};
// The numbers ?1 to ?8 are the bind indices used in Store; change both together. Bind indices
// start at 1, the result columns in Read at 0.
constexpr const char* kInsert =
    "INSERT INTO analytics_events (time, run_seconds, name, parameter, value, run, stage, mode) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
constexpr const char* kSelect =
    "SELECT time, run_seconds, name, parameter, value, run, stage, mode FROM analytics_events ORDER BY id";
// Yields the same eight positions as kSelect, so the row loop in Read works with either query.
constexpr const char* kSelectOld =
    "SELECT time, run_seconds, name, parameter, value, NULL, NULL, NULL FROM analytics_events ORDER BY id";
// How long a statement waits for another connection's lock before it fails as busy. The wait
// blocks the caller of Event.
constexpr int kBusyTimeoutMs = 2000;

// The text is 20 characters plus the terminator, within the 32 bytes, and sorts as text in time
// order.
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
  // A failed open can still leave a handle that needs closing, and closing null does nothing.
  ~Connection() { sqlite3_close_v2(db); }
  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

// Declared after the Connection in both users, so it is destroyed first and the statement is
// finalized before its database closes.
struct Statement {
  sqlite3_stmt* s = nullptr;
  ~Statement() { sqlite3_finalize(s); }
};

std::function<LocalAnalytics::Context()>& ContextSource() {
  static std::function<LocalAnalytics::Context()> source;
  return source;
}

// This run's name: when it started and which process it is.
const std::string& RunName() {
  // Built at the first call and then kept, so the rows written by one process share one name.
  static const std::string name = UtcNow() + "/" + std::to_string(::getpid());
  return name;
}

bool HasColumn(sqlite3* db, const char* column) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA table_info(analytics_events)", -1, &s, nullptr) != SQLITE_OK) return false;
  bool found = false;
  while (sqlite3_step(s) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    if (name && std::string(name) == column) found = true;
  }
  sqlite3_finalize(s);
  return found;
}

}  // namespace

void LocalAnalytics::SetContext(std::function<Context()> context) { ContextSource() = std::move(context); }

void LocalAnalytics::Event(const std::string& name) { Store(name, nullptr, 0); }

void LocalAnalytics::Event(const std::string& name, const std::string& parameter, std::int32_t value) {
  Store(name, &parameter, value);
}

// Asked again for each event and each read, so a change of the store's file takes effect at once.
// A file given to the constructor wins over the store.
std::optional<std::filesystem::path> LocalAnalytics::Target() const {
  if (file_) return file_;
  SettingsStore& store = SettingsStore::Current();
  if (!store.IsPersistent()) return std::nullopt;
  return store.File();
}

// The flag is not reset: after the first warning this object stays quiet, even about a different
// failure.
void LocalAnalytics::WarnOnce(const std::string& text) {
  if (warned_) return;
  warned_ = true;
  Log::Warning(text + "; analytics events are not kept");
}

// A null `parameter` marks a plain event; `value` is then ignored and both columns become NULL.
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
  for (const auto& [column, type] : kAddedColumns) {
    if (HasColumn(c.db, column)) continue;
    std::string add = std::string("ALTER TABLE analytics_events ADD COLUMN ") + column + " " + type;
    // Another process may add the column between the check and the ALTER, which then fails as a
    // duplicate. Looking again tells that harmless case from a real failure.
    if (sqlite3_exec(c.db, add.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK && !HasColumn(c.db, column)) {
      WarnOnce(where + ": the events table cannot take the column " + column + " (" + c.Error() + ")");
      return;
    }
  }
  Statement insert;
  if (sqlite3_prepare_v2(c.db, kInsert, -1, &insert.s, nullptr) != SQLITE_OK) {
    WarnOnce(where + ": " + c.Error());
    return;
  }
  std::string time = UtcNow();
  double runSeconds = Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0.0;
  // SQLITE_TRANSIENT has SQLite copy the bytes during the call, so the string need not outlive it.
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
  const std::string& run = RunName();
  sqlite3_bind_text(insert.s, 6, run.c_str(), static_cast<int>(run.size()), SQLITE_TRANSIENT);
  Context context;
  // Called while the connection is open and the insert prepared. Without a source the default
  // Context leaves stage and mode NULL.
  if (ContextSource()) context = ContextSource()();
  if (context.stage) sqlite3_bind_int(insert.s, 7, *context.stage);
  else sqlite3_bind_null(insert.s, 7);
  if (!context.mode.empty())
    sqlite3_bind_text(insert.s, 8, context.mode.c_str(), static_cast<int>(context.mode.size()), SQLITE_TRANSIENT);
  else
    sqlite3_bind_null(insert.s, 8);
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
  // A table kept before the run, stage and mode columns were added reads them as absent.
  if (sqlite3_prepare_v2(c.db, kSelect, -1, &select.s, nullptr) != SQLITE_OK &&
      sqlite3_prepare_v2(c.db, kSelectOld, -1, &select.s, nullptr) != SQLITE_OK) {
    // No table yet: no events were ever kept in this file.
    return events;
  }
  // NULL becomes an empty string. The text is fetched before its byte count because the fetch may
  // convert the value and change its length.
  auto text = [&](int column) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(select.s, column));
    return p ? std::string(p, sqlite3_column_bytes(select.s, column)) : std::string();
  };
  while (sqlite3_step(select.s) == SQLITE_ROW) {
    StoredEvent e;
    e.time = text(0);
    e.runSeconds = sqlite3_column_double(select.s, 1);
    e.name = text(2);
    // The type is checked so that a NULL parameter stays apart from an empty one, which text()
    // alone would merge.
    if (sqlite3_column_type(select.s, 3) != SQLITE_NULL) e.parameter = text(3);
    if (sqlite3_column_type(select.s, 4) != SQLITE_NULL) e.value = sqlite3_column_int(select.s, 4);
    e.run = text(5);
    if (sqlite3_column_type(select.s, 6) != SQLITE_NULL) e.stage = sqlite3_column_int(select.s, 6);
    e.mode = text(7);
    events.push_back(std::move(e));
  }
  return events;
}

}  // namespace murkwell
