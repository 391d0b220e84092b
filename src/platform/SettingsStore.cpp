#include "platform/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "platform/DataDir.h"
#include "platform/Log.h"

namespace murkwell {
namespace {

// Marks the file as ours in the SQLite header ("Mrkw"), next to the layout version.
constexpr int kApplicationId = 0x4D726B77;
constexpr int kLayoutVersion = 1;

// STRICT keeps each value's type exactly as written (no affinity conversions), and the checks
// keep anything but our three types, and integers beyond 32 bits, out of the table. The text is
// compared verbatim against the stored schema when a file is opened.
constexpr const char* kCreateTable =
    "CREATE TABLE settings ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "value ANY NOT NULL CHECK (typeof(value) IN ('integer', 'real', 'text') AND "
    "(typeof(value) <> 'integer' OR value BETWEEN -2147483648 AND 2147483647))"
    ") STRICT, WITHOUT ROWID";

// Tables other parts of the platform keep in the same file; each owner checks its own layout.
constexpr std::array<const char*, 1> kCompanionTables = {"analytics_events"};

constexpr std::array<const char*, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};
constexpr char kSqliteMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                   'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
constexpr int kBusyTimeoutMs = 2000;

bool IsCorruption(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string FloatJson(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, error == std::errc() ? end : buffer);
  // Keep a whole float visibly a float in the trace: 3.0, not 3.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string StringJson(std::string_view value) {
  // Invalid UTF-8 is stored as given; only its rendering for the trace replaces bad bytes.
  return nlohmann::json(std::string(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

bool StartsWithSqliteHeader(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[sizeof kSqliteMagic] = {};
  in.read(header, sizeof header);
  return in.gcount() == sizeof header && std::equal(header, header + sizeof header, kSqliteMagic);
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
  std::filesystem::path result = file;
  result += suffix;
  return result;
}

// Function statics die in the reverse order of their construction. Touching the log before the
// current store's slot is built keeps the log alive for the store's final save at exit.
struct CurrentSlot {
  CurrentSlot() { Log::RemoveListener(0); }
  std::mutex mutex;
  std::unique_ptr<SettingsStore> store;
  SettingsStore::WriteObserver currentObserver;
};

CurrentSlot& Slot() {
  static CurrentSlot slot;
  return slot;
}

}  // namespace

// --- the process-wide store ---------------------------------------------------

SettingsStore& SettingsStore::Current() {
  CurrentSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  if (!slot.store) slot.store = std::make_unique<SettingsStore>(DataDir() / kFileName);
  return *slot.store;
}

void SettingsStore::SetCurrent(std::unique_ptr<SettingsStore> store) {
  CurrentSlot& slot = Slot();
  {
    std::lock_guard lock(slot.mutex);
    slot.store.swap(store);
  }
  // The previous store saves while it is destroyed here, outside the lock.
}

// --- opening ------------------------------------------------------------------

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) { Open(); }

SettingsStore::~SettingsStore() {
  if (HasPendingChanges() && !Save())
    Log::Error("settings store " + file_.string() + ": unsaved changes were lost when it closed");
  Close();
}

void SettingsStore::Open() {
  std::error_code error;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
  if (error) {
    Log::Error("settings store " + file_.string() + ": cannot create its folder (" + error.message() +
               "); settings will not be kept after this run");
    return;
  }

  std::string problem;
  ValueMap loaded;
  OpenResult result = TryOpen(loaded, problem);
  if (result == OpenResult::Bad) {
    Close();
    if (!MoveAside(problem)) return;
    result = TryOpen(loaded, problem);
  }
  if (result != OpenResult::Ok) {
    Close();
    Log::Error("settings store " + file_.string() + ": " + problem +
               "; settings will not be kept after this run");
    return;
  }
  persistent_ = true;
  values_ = std::move(loaded);
}

SettingsStore::OpenResult SettingsStore::TryOpen(ValueMap& loaded, std::string& problem) {
  std::error_code error;
  if (std::filesystem::file_size(file_, error) > 0 && !error && !StartsWithSqliteHeader(file_)) {
    problem = "is not a SQLite database";
    return OpenResult::Bad;
  }

  int code = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) {
    problem = "cannot be opened (" + LastError() + ")";
    return IsCorruption(code) ? OpenResult::Bad : OpenResult::Unavailable;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // Look before touching: a file that is not ours is moved aside exactly as it was found.
  bool blank = false;
  if (OpenResult result = CheckLayout(blank, problem); result != OpenResult::Ok) return result;

  // A forced sync of the log on every commit: a finished Save survives a kill or a power cut.
  if (!Execute("PRAGMA journal_mode = WAL", problem) || !Execute("PRAGMA synchronous = FULL", problem))
    return IsCorruption(sqlite3_errcode(db_)) ? OpenResult::Bad : OpenResult::Unavailable;

  if (blank) {
    // A new file (or one killed before its first commit): it holds nothing, so lay it out.
    std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable + "; PRAGMA application_id = " +
                      std::to_string(kApplicationId) + "; PRAGMA user_version = " +
                      std::to_string(kLayoutVersion) + "; COMMIT";
    if (!Execute(sql.c_str(), problem)) {
      int code = sqlite3_errcode(db_);
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return IsCorruption(code) ? OpenResult::Bad : OpenResult::Unavailable;
    }
  }

  if (!Prepare(upsert_, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", problem) ||
      !Prepare(deleteOne_, "DELETE FROM settings WHERE key = ?1", problem) ||
      !Prepare(deleteAll_, "DELETE FROM settings", problem))
    return OpenResult::Unavailable;

  return LoadValues(loaded, problem);
}

SettingsStore::OpenResult SettingsStore::CheckLayout(bool& blank, std::string& problem) {
  auto failed = [&](const std::string& what) {
    bool damaged = IsCorruption(sqlite3_errcode(db_));
    problem = (damaged ? std::string("is damaged") : what) + " (" + LastError() + ")";
    return damaged ? OpenResult::Bad : OpenResult::Unavailable;
  };

  std::vector<std::string> check;
  if (!QueryTexts("PRAGMA quick_check", check)) return failed("cannot be checked");
  if (check.size() != 1 || check[0] != "ok") {
    problem = "fails the integrity check (" + (check.empty() ? std::string("no answer") : check[0]) + ")";
    return OpenResult::Bad;
  }

  std::vector<std::string> applicationId, layoutVersion, schema;
  if (!QueryTexts("PRAGMA application_id", applicationId) || !QueryTexts("PRAGMA user_version", layoutVersion) ||
      !QueryTexts("SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_schema", schema))
    return failed("cannot be read");

  blank = schema.empty() && applicationId == std::vector<std::string>{"0"} &&
          layoutVersion == std::vector<std::string>{"0"};
  if (blank) return OpenResult::Ok;

  if (applicationId != std::vector<std::string>{std::to_string(kApplicationId)}) {
    problem = "belongs to another program (SQLite application id " +
              (applicationId.empty() ? std::string("?") : applicationId[0]) + ")";
    return OpenResult::Bad;
  }
  if (layoutVersion != std::vector<std::string>{std::to_string(kLayoutVersion)}) {
    problem = "has an unknown layout version " + (layoutVersion.empty() ? std::string("?") : layoutVersion[0]);
    return OpenResult::Bad;
  }
  std::erase_if(schema, [](const std::string& row) {
    return std::any_of(kCompanionTables.begin(), kCompanionTables.end(), [&](const char* table) {
      return row.starts_with(std::string("table ") + table + ": ");
    });
  });
  if (schema != std::vector<std::string>{std::string("table settings: ") + kCreateTable}) {
    problem = "does not have the settings table laid out as expected";
    return OpenResult::Bad;
  }
  return OpenResult::Ok;
}

SettingsStore::OpenResult SettingsStore::LoadValues(ValueMap& loaded, std::string& problem) {
  sqlite3_stmt* select = nullptr;
  if (!Prepare(select, "SELECT key, value FROM settings", problem)) return OpenResult::Unavailable;

  loaded.clear();
  int code;
  while ((code = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key = keyText ? std::string(keyText, sqlite3_column_bytes(select, 0)) : std::string();
    switch (sqlite3_column_type(select, 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 value = sqlite3_column_int64(select, 1);
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
          problem = "holds an integer beyond 32 bits under key \"" + key + "\"";
          code = SQLITE_CORRUPT;
        } else {
          loaded.insert_or_assign(std::move(key), static_cast<std::int32_t>(value));
        }
        break;
      }
      case SQLITE_FLOAT:
        loaded.insert_or_assign(std::move(key), static_cast<float>(sqlite3_column_double(select, 1)));
        break;
      case SQLITE_TEXT:
        loaded.insert_or_assign(
            std::move(key), std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                                        sqlite3_column_bytes(select, 1)));
        break;
      default:
        problem = "holds a value of an unknown type under key \"" + key + "\"";
        code = SQLITE_CORRUPT;
        break;
    }
    if (code == SQLITE_CORRUPT) break;
  }
  if (code != SQLITE_DONE && problem.empty()) problem = "cannot be read (" + LastError() + ")";
  sqlite3_finalize(select);
  if (code == SQLITE_DONE) return OpenResult::Ok;
  loaded.clear();
  return IsCorruption(code) ? OpenResult::Bad : OpenResult::Unavailable;
}

void SettingsStore::Close() {
  for (sqlite3_stmt** statement : {&upsert_, &deleteOne_, &deleteAll_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  persistent_ = false;
}

bool SettingsStore::MoveAside(const std::string& reason) {
  std::filesystem::path target = WithSuffix(file_, ".corrupt-" + Timestamp());
  for (int n = 2; std::filesystem::exists(target) || std::filesystem::exists(WithSuffix(target, "-wal")); ++n)
    target = WithSuffix(file_, ".corrupt-" + Timestamp() + "-" + std::to_string(n));

  std::error_code error;
  std::filesystem::rename(file_, target, error);
  if (error) {
    Log::Error("settings store " + file_.string() + " " + reason + " and cannot be moved aside (" +
               error.message() + "); settings will not be kept after this run");
    return false;
  }
  // Journal files go with it: left behind, they could be replayed into the fresh file.
  for (const char* suffix : kCompanionSuffixes) {
    std::filesystem::path companion = WithSuffix(file_, suffix);
    if (std::filesystem::exists(companion, error))
      std::filesystem::rename(companion, WithSuffix(target, suffix), error);
  }
  Log::Warning("settings store " + file_.string() + " " + reason + "; moved it to " + target.string() +
               " and started a fresh store");
  return true;
}

// --- SQLite helpers -----------------------------------------------------------

bool SettingsStore::Execute(const char* sql, std::string& problem) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  problem = std::string("cannot be set up (") + (message ? message : LastError().c_str()) + ")";
  sqlite3_free(message);
  return false;
}

bool SettingsStore::QueryTexts(const char* sql, std::vector<std::string>& rows) {
  auto collect = [](void* out, int columns, char** values, char**) {
    auto& list = *static_cast<std::vector<std::string>*>(out);
    list.emplace_back(columns > 0 && values[0] ? values[0] : "");
    return 0;
  };
  rows.clear();
  return sqlite3_exec(db_, sql, collect, &rows, nullptr) == SQLITE_OK;
}

bool SettingsStore::Prepare(sqlite3_stmt*& statement, const char* sql, std::string& problem) {
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK) return true;
  problem = "cannot be used (" + LastError() + ")";
  return false;
}

std::string SettingsStore::LastError() const {
  return db_ ? sqlite3_errmsg(db_) : "out of memory";
}

// --- reading ------------------------------------------------------------------

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  const auto* value = std::get_if<std::int32_t>(&found->second);
  return value ? *value : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  const auto* value = std::get_if<float>(&found->second);
  return value ? *value : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto found = values_.find(key);
  if (found != values_.end())
    if (const auto* value = std::get_if<std::string>(&found->second)) return *value;
  return std::string(defaultValue);
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// --- writing ------------------------------------------------------------------

void SettingsStore::SetInt(std::string_view key, std::int32_t value) {
  Put(key, value);
  Notify(std::string(key), std::to_string(value));
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    Log::Warning("settings store: refused to store " + FloatJson(value) + " under key \"" + std::string(key) +
                 "\" (only finite numbers can be stored)");
    return;
  }
  Put(key, value);
  Notify(std::string(key), FloatJson(value));
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  Put(key, std::string(value));
  Notify(std::string(key), StringJson(value));
}

void SettingsStore::Put(std::string_view key, Value value) {
  std::string name(key);
  values_.insert_or_assign(name, value);
  pending_.insert_or_assign(std::move(name), std::move(value));
}

void SettingsStore::DeleteKey(std::string_view key) {
  std::string name(key);
  if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
  pending_.insert_or_assign(name, std::nullopt);
  Notify(name, "null");
}

void SettingsStore::DeleteAll() {
  std::vector<std::string> removed;
  for (const auto& entry : values_) removed.push_back(entry.first);
  values_.clear();
  pending_.clear();
  deleteAllPending_ = true;
  for (const auto& key : removed) Notify(key, "null");
}

void SettingsStore::SetCurrentWriteObserver(WriteObserver observer) {
  CurrentSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  slot.currentObserver = std::move(observer);
}

void SettingsStore::Notify(const std::string& key, const std::string& json) const {
  if (observer_) observer_(key, json);
  WriteObserver current;
  {
    CurrentSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    if (slot.store.get() == this) current = slot.currentObserver;
  }
  if (current) current(key, json);
}

// --- saving -------------------------------------------------------------------

bool SettingsStore::Save() {
  if (!HasPendingChanges()) return true;
  if (!persistent_) {
    // Kept in memory only; the error was logged when the store opened.
    pending_.clear();
    deleteAllPending_ = false;
    return true;
  }

  int code = WritePending();
  if (code == SQLITE_OK) {
    pending_.clear();
    deleteAllPending_ = false;
    return true;
  }
  std::string error = sqlite3_errstr(code);
  if (!IsCorruption(code)) {
    Log::Error("settings store " + file_.string() + ": cannot save (" + error + "); the changes stay pending");
    return false;
  }

  // The file went bad under us. Everything the store holds is in memory, so set the file aside
  // and write all of it into a fresh one.
  Close();
  std::string problem;
  ValueMap fresh;
  if (!MoveAside("became unreadable while saving (" + error + ")")) return false;
  if (TryOpen(fresh, problem) != OpenResult::Ok) {
    Close();
    Log::Error("settings store " + file_.string() + ": " + problem + "; the changes stay pending");
    return false;
  }
  persistent_ = true;
  pending_.clear();
  for (const auto& [key, value] : values_) pending_.emplace(key, value);
  deleteAllPending_ = false;
  code = WritePending();
  if (code != SQLITE_OK) {
    Log::Error("settings store " + file_.string() + ": cannot save (" + sqlite3_errstr(code) +
               "); the changes stay pending");
    return false;
  }
  pending_.clear();
  return true;
}

int SettingsStore::WritePending() {
  auto step = [this](sqlite3_stmt* statement) {
    int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
  };

  int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (code == SQLITE_OK && deleteAllPending_) code = step(deleteAll_);
  for (auto entry = pending_.begin(); code == SQLITE_OK && entry != pending_.end(); ++entry) {
    const auto& [key, value] = *entry;
    sqlite3_stmt* statement = value ? upsert_ : deleteOne_;
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) {
      if (const auto* number = std::get_if<std::int32_t>(&*value)) {
        sqlite3_bind_int(statement, 2, *number);
      } else if (const auto* real = std::get_if<float>(&*value)) {
        sqlite3_bind_double(statement, 2, *real);
      } else {
        const auto& text = std::get<std::string>(*value);
        sqlite3_bind_text(statement, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
    }
    code = step(statement);
  }
  if (code == SQLITE_OK) code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (code != SQLITE_OK && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return code;
}

}  // namespace murkwell
