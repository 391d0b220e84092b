#include "platform/SettingsStoreFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "platform/Log.h"

namespace murkwell {
namespace {

namespace fs = std::filesystem;
using MergeRule = SettingsStore::MergeRule;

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
// Long enough to wait out another copy's save, short enough not to freeze a frame for long.
constexpr int kBusyTimeoutMs = 2000;

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

// A file: URI for the path, with everything but plain characters percent-encoded.
std::string FileUri(const fs::path& file) {
  std::string uri = "file:";
  for (unsigned char c : fs::absolute(file).string()) {
    if (std::isalnum(c) || std::strchr("/-_.~", c)) {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri;
}

// The rename of a damaged file lives in the folder's own entries; without this it can be lost
// to a power cut while the fresh file survives.
void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0)
    Log::Warning("settings store: the folder " + folder.string() + " could not be synced (" +
                 std::strerror(errno) + ")");
  if (fd >= 0) ::close(fd);
}

template <typename Number>
std::optional<Number> NumberOf(const std::optional<StoreFile::Value>& value) {
  if (!value) return Number{};
  if (const auto* number = std::get_if<Number>(&*value)) return *number;
  return std::nullopt;
}

}  // namespace

// --- merging --------------------------------------------------------------------

bool StoreFile::IsCorruption(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

StoreFile::Value StoreFile::Merge(MergeRule rule, const std::optional<Value>& base,
                                  const std::optional<Value>& inFile, const Value& ours) {
  // Nobody else wrote the key since this store saw it: the change stands as made.
  if (base == inFile || rule == MergeRule::Latest || !inFile) return ours;

  if (const auto* mine = std::get_if<std::int32_t>(&ours)) {
    auto theirs = NumberOf<std::int32_t>(inFile);
    auto seen = NumberOf<std::int32_t>(base);
    if (!theirs) return ours;
    if (rule == MergeRule::Highest) return std::max(*mine, *theirs);
    if (!seen) return ours;
    std::int64_t sum = std::int64_t{*theirs} + *mine - *seen;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
  }
  if (const auto* mine = std::get_if<float>(&ours)) {
    auto theirs = NumberOf<float>(inFile);
    auto seen = NumberOf<float>(base);
    if (!theirs) return ours;
    if (rule == MergeRule::Highest) return std::max(*mine, *theirs);
    if (!seen) return ours;
    float sum = *theirs + (*mine - *seen);
    return std::isfinite(sum) ? sum : ours;
  }
  return ours;
}

// --- opening ------------------------------------------------------------------

StoreFile::Access StoreFile::Open(ValueMap& loaded) {
  std::error_code error;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), error);
  if (error) {
    Log::Error("settings store " + file_.string() + ": cannot create its folder (" + error.message() +
               "); settings will not be kept after this run");
    return Access::None;
  }

  std::string problem;
  Look look = TryOpen(Mode::ReadWrite, loaded, problem);
  if (look == Look::Bad) {
    // Look again through a connection of its own before touching anything: a passing fault
    // of the disk must never cost the player a good file.
    Close();
    ValueMap ignored;
    std::string again;
    Look second = TryOpen(Mode::ReadOnly, ignored, again);
    Close();
    if (second == Look::Bad) {
      if (!MoveAside(problem)) return Access::None;
      look = TryOpen(Mode::ReadWrite, loaded, problem);
    } else if (second == Look::Ok) {
      look = TryOpen(Mode::ReadWrite, loaded, problem);
      if (look == Look::Bad) look = Look::Unavailable;
    } else {
      look = Look::Unavailable;
      problem = again;
    }
  }
  if (look == Look::Ok) return Access::Write;
  Close();
  loaded.clear();

  // It cannot be written; perhaps it can still be read (a read-only folder or file). Without
  // a folder to put its shared-memory index in, SQLite reads a WAL file only as immutable,
  // which is right only when no log is waiting to be replayed into it.
  std::string readProblem;
  Look read = TryOpen(Mode::ReadOnly, loaded, readProblem);
  std::uintmax_t logSize = fs::file_size(WithSuffix(file_, "-wal"), error);
  if (read == Look::Unavailable && (error || logSize == 0)) {
    Close();
    loaded.clear();
    read = TryOpen(Mode::Immutable, loaded, readProblem);
  }
  Close();
  if (read == Look::Ok) {
    Log::Error("settings store " + file_.string() + ": " + problem +
               "; its values are loaded, but nothing will be saved this run");
    return Access::ReadOnly;
  }
  loaded.clear();
  Log::Error("settings store " + file_.string() + ": " + problem + "; settings will not be kept after this run");
  return Access::None;
}

StoreFile::Look StoreFile::TryOpen(Mode mode, ValueMap& loaded, std::string& problem) {
  int flags = mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  std::string name = file_.string();
  if (mode == Mode::Immutable) {
    flags |= SQLITE_OPEN_URI;
    name = FileUri(file_) + "?immutable=1";
  }
  if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) return Failed("cannot be opened", problem);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // Look before touching: a file that is not ours is moved aside exactly as it was found.
  bool blank = false;
  if (Look look = CheckLayout(blank, problem); look != Look::Ok) return look;
  if (mode != Mode::ReadWrite) {
    loaded.clear();
    return blank ? Look::Ok : LoadValues(loaded, problem);
  }

  // SQLite quietly opens a file it may not write for reading only.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    problem = "cannot be written (the file is read-only)";
    return Look::Unavailable;
  }
  // A forced sync of the log on every commit: a finished save survives a kill or a power cut.
  if (!Execute("PRAGMA journal_mode = WAL", problem) || !Execute("PRAGMA synchronous = FULL", problem))
    return Failed("cannot be written", problem);

  if (blank) {
    // A new file (or one killed before its first commit): it holds nothing, so lay it out.
    std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable + "; PRAGMA application_id = " +
                      std::to_string(kApplicationId) + "; PRAGMA user_version = " +
                      std::to_string(kLayoutVersion) + "; COMMIT";
    if (!Execute(sql.c_str(), problem)) {
      Look look = Failed("cannot be written", problem);
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return look;
    }
  }

  if (!Prepare(upsert_, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", problem) ||
      !Prepare(deleteOne_, "DELETE FROM settings WHERE key = ?1", problem) ||
      !Prepare(deleteAll_, "DELETE FROM settings", problem) ||
      !Prepare(selectOne_, "SELECT value FROM settings WHERE key = ?1", problem))
    return Look::Unavailable;

  dataVersion_ = DataVersion();
  return LoadValues(loaded, problem);
}

StoreFile::Look StoreFile::Failed(const std::string& what, std::string& problem) {
  int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
  if ((code & 0xff) == SQLITE_NOTADB) {
    problem = "is not a SQLite database";
    return Look::Bad;
  }
  if ((code & 0xff) == SQLITE_CORRUPT) {
    problem = "is damaged (" + LastError() + ")";
    return Look::Bad;
  }
  problem = what + " (" + LastError() + ")";
  return Look::Unavailable;
}

StoreFile::Look StoreFile::CheckLayout(bool& blank, std::string& problem) {
  std::vector<std::string> check;
  if (!QueryTexts("PRAGMA quick_check", check)) return Failed("cannot be read", problem);
  if (check.size() != 1 || check[0] != "ok") {
    problem = "fails the integrity check (" + (check.empty() ? std::string("no answer") : check[0]) + ")";
    return Look::Bad;
  }

  std::vector<std::string> applicationId, layoutVersion, schema;
  if (!QueryTexts("PRAGMA application_id", applicationId) || !QueryTexts("PRAGMA user_version", layoutVersion) ||
      !QueryTexts("SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_schema", schema))
    return Failed("cannot be read", problem);

  blank = schema.empty() && applicationId == std::vector<std::string>{"0"} &&
          layoutVersion == std::vector<std::string>{"0"};
  if (blank) return Look::Ok;

  if (applicationId != std::vector<std::string>{std::to_string(kApplicationId)}) {
    problem = "belongs to another program (SQLite application id " +
              (applicationId.empty() ? std::string("?") : applicationId[0]) + ")";
    return Look::Bad;
  }
  if (layoutVersion != std::vector<std::string>{std::to_string(kLayoutVersion)}) {
    problem = "has an unknown layout version " + (layoutVersion.empty() ? std::string("?") : layoutVersion[0]);
    return Look::Bad;
  }
  std::erase_if(schema, [](const std::string& row) {
    return std::any_of(kCompanionTables.begin(), kCompanionTables.end(), [&](const char* table) {
      return row.starts_with(std::string("table ") + table + ": ");
    });
  });
  if (schema != std::vector<std::string>{std::string("table settings: ") + kCreateTable}) {
    problem = "does not have the settings table laid out as expected";
    return Look::Bad;
  }
  return Look::Ok;
}

StoreFile::Look StoreFile::LoadValues(ValueMap& loaded, std::string& problem) {
  sqlite3_stmt* select = nullptr;
  if (!Prepare(select, "SELECT key, value FROM settings", problem)) return Failed("cannot be read", problem);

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
  Look look = Look::Ok;
  if (code == SQLITE_CORRUPT && !problem.empty()) {
    look = Look::Bad;
  } else if (code != SQLITE_DONE) {
    look = Failed("cannot be read", problem);
  }
  sqlite3_finalize(select);
  if (look != Look::Ok) loaded.clear();
  return look;
}

bool StoreFile::ReadAll(ValueMap& values) {
  std::string problem;
  return LoadValues(values, problem) == Look::Ok;
}

std::optional<std::int64_t> StoreFile::DataVersion() {
  sqlite3_stmt* statement = nullptr;
  std::optional<std::int64_t> version;
  if (sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW)
    version = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return version;
}

void StoreFile::Close() {
  for (sqlite3_stmt** statement : {&upsert_, &deleteOne_, &deleteAll_, &selectOne_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  dataVersion_.reset();
}

bool StoreFile::MoveAside(const std::string& reason) {
  fs::path target = WithSuffix(file_, ".corrupt-" + Timestamp());
  for (int n = 2; fs::exists(target) || fs::exists(WithSuffix(target, "-wal")); ++n)
    target = WithSuffix(file_, ".corrupt-" + Timestamp() + "-" + std::to_string(n));

  std::error_code error;
  fs::rename(file_, target, error);
  if (error) {
    Log::Error("settings store " + file_.string() + " " + reason + " and cannot be moved aside (" +
               error.message() + "); settings will not be kept after this run");
    return false;
  }
  // Journal files go with it: left behind, they could be replayed into the fresh file.
  for (const char* suffix : kCompanionSuffixes) {
    fs::path companion = WithSuffix(file_, suffix);
    if (!fs::exists(companion, error)) continue;
    fs::rename(companion, WithSuffix(target, suffix), error);
    if (error) {
      Log::Error("settings store " + file_.string() + " " + reason + "; moved it to " + target.string() +
                 " but not its " + suffix + " file (" + error.message() +
                 "); settings will not be kept after this run");
      SyncFolder(file_.parent_path());
      return false;
    }
  }
  SyncFolder(file_.parent_path());
  Log::Warning("settings store " + file_.string() + " " + reason + "; moved it to " + target.string() +
               " and started a fresh store");
  return true;
}

bool StoreFile::ReplaceDamaged(const std::string& reason) {
  Close();
  if (!MoveAside(reason)) return false;
  ValueMap ignored;
  std::string problem;
  if (TryOpen(Mode::ReadWrite, ignored, problem) == Look::Ok) return true;
  Close();
  Log::Error("settings store " + file_.string() + ": " + problem + "; the changes stay pending");
  return false;
}

// --- writing ------------------------------------------------------------------

int StoreFile::Write(bool deleteAll, std::vector<Change>& changes, std::optional<ValueMap>& others) {
  if (!db_) return SQLITE_MISUSE;
  auto step = [](sqlite3_stmt* statement) {
    int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
  };
  auto bindKey = [](sqlite3_stmt* statement, const std::string& key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  };

  // 1. Take the write lock: from here on nobody else commits until this batch is done.
  int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (code == SQLITE_OK && deleteAll) code = step(deleteAll_);

  // 2. Each change, merged with what the file holds now.
  for (auto change = changes.begin(); code == SQLITE_OK && change != changes.end(); ++change) {
    if (!change->value) {
      bindKey(deleteOne_, change->key);
      code = step(deleteOne_);
      continue;
    }
    std::optional<Value> inFile;
    bindKey(selectOne_, change->key);
    code = sqlite3_step(selectOne_);
    if (code == SQLITE_ROW) {
      switch (sqlite3_column_type(selectOne_, 0)) {
        case SQLITE_INTEGER: inFile = static_cast<std::int32_t>(sqlite3_column_int64(selectOne_, 0)); break;
        case SQLITE_FLOAT: inFile = static_cast<float>(sqlite3_column_double(selectOne_, 0)); break;
        default:
          inFile = std::string(reinterpret_cast<const char*>(sqlite3_column_text(selectOne_, 0)),
                               sqlite3_column_bytes(selectOne_, 0));
          break;
      }
    }
    code = code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
    sqlite3_reset(selectOne_);
    sqlite3_clear_bindings(selectOne_);
    if (code != SQLITE_OK) break;
    change->value = Merge(change->rule, change->base, inFile, *change->value);

    bindKey(upsert_, change->key);
    if (const auto* number = std::get_if<std::int32_t>(&*change->value)) {
      sqlite3_bind_int(upsert_, 2, *number);
    } else if (const auto* real = std::get_if<float>(&*change->value)) {
      sqlite3_bind_double(upsert_, 2, *real);
    } else {
      const auto& text = std::get<std::string>(*change->value);
      sqlite3_bind_text(upsert_, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    code = step(upsert_);
  }

  // 3. What the others saved, read under the same lock so that it matches the commit.
  std::optional<std::int64_t> version;
  if (code == SQLITE_OK) version = DataVersion();
  if (code == SQLITE_OK && version != dataVersion_) {
    ValueMap all;
    if (ReadAll(all)) others = std::move(all);
  }

  // 4. Commit, or leave the file as it was.
  if (code == SQLITE_OK) code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    others.reset();
    return code;
  }
  dataVersion_ = version;
  return SQLITE_OK;
}

bool StoreFile::ReadIfChangedElsewhere(std::optional<ValueMap>& others) {
  if (!db_) return false;
  std::optional<std::int64_t> version = DataVersion();
  if (!version || version == dataVersion_) return false;
  ValueMap all;
  if (!ReadAll(all)) return false;
  dataVersion_ = version;
  others = std::move(all);
  return true;
}

// --- SQLite helpers -----------------------------------------------------------

bool StoreFile::Execute(const char* sql, std::string& problem) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  problem = std::string("cannot be set up (") + (message ? message : LastError().c_str()) + ")";
  sqlite3_free(message);
  return false;
}

bool StoreFile::QueryTexts(const char* sql, std::vector<std::string>& rows) {
  auto collect = [](void* out, int columns, char** values, char**) {
    auto& list = *static_cast<std::vector<std::string>*>(out);
    list.emplace_back(columns > 0 && values[0] ? values[0] : "");
    return 0;
  };
  rows.clear();
  return sqlite3_exec(db_, sql, collect, &rows, nullptr) == SQLITE_OK;
}

bool StoreFile::Prepare(sqlite3_stmt*& statement, const char* sql, std::string& problem) {
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK) return true;
  problem = "cannot be used (" + LastError() + ")";
  return false;
}

// SQLite's message, with the system's reason when there is one ("Permission denied").
std::string StoreFile::LastError() const {
  if (!db_) return "out of memory";
  std::string text = sqlite3_errmsg(db_);
  if (int system = sqlite3_system_errno(db_); system != 0) text += ": " + std::string(std::strerror(system));
  return text;
}

}  // namespace murkwell
