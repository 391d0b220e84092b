#pragma once
// The settings store: the game's persistent key -> value table, kept in one SQLite file
// (DataDir()/settings.db for the process-wide store).
//
// Values and types
//   Each key holds one value of one type: a 32-bit integer, a float or a string. Setting a key
//   replaces both its value and its type. A getter returns the stored value only when the key
//   holds that type; an absent key, or a key holding another type, gives the caller's default
//   (GetInt on a float key returns the default, and so does GetFloat on an int key).
//   HasKey is true for a key of any type.
//
// Writes and saving
//   Set*/Delete* take effect at once for every later read, and are kept pending in memory.
//   Save() writes all pending changes in one transaction (write-ahead log, synchronous=FULL), so
//   a saved state survives the process being killed at any moment, and a kill never leaves a
//   half-saved batch. Pending changes are lost on a kill. Destroying the store saves them.
//   The store reads the file once, when it opens; it assumes it is the file's only writer.
//
// Companion tables
//   Other parts of the platform may keep a table of their own in the same file (the local
//   analytics log, "analytics_events"); the layout check leaves those tables alone.
//
// Bad files
//   A file that is not SQLite, fails SQLite's integrity check, or is a SQLite database laid out
//   differently from ours (another program's tables, a wrong schema) is renamed to
//   "<name>.corrupt-<timestamp>" (its journal files follow it), a warning naming both paths is
//   logged, and the store starts empty. Files are never deleted. If the file cannot be opened at
//   all (unwritable folder) an error is logged and the store keeps values in memory for this run.
//
// Use a store from one thread at a time.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace murkwell {

class SettingsStore {
 public:
  // Called after each write with the key and the new value as JSON text: 3, 1.5, "abc"; "null"
  // for a deleted key (DeleteAll reports each key it removes).
  using WriteObserver = std::function<void(const std::string& key, const std::string& valueAsJsonText)>;

  static constexpr const char* kFileName = "settings.db";

  // Opens (or creates) the store in `file`, creating its folder when missing.
  explicit SettingsStore(std::filesystem::path file);
  ~SettingsStore();  // saves pending changes
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The process-wide store, opened from DataDir()/settings.db on first use.
  static SettingsStore& Current();
  // Replaces the process-wide store; the previous one is destroyed (and so saved). Passing null
  // makes the next Current() open the file in DataDir() again.
  static void SetCurrent(std::unique_ptr<SettingsStore> store);

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, std::int32_t value);
  // NaN and the infinities have no stored form: such a write is refused with a warning naming
  // the key, and the key keeps its value.
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the pending changes in one transaction. On failure an error naming the file is
  // logged, the changes stay pending (a later Save retries) and false is returned.
  bool Save();
  bool HasPendingChanges() const { return deleteAllPending_ || !pending_.empty(); }

  void SetWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }
  // Hears the writes of whichever store is the process-wide one, now and after SetCurrent (the
  // trace uses it). Does not open the store. Independent of each store's own observer.
  static void SetCurrentWriteObserver(WriteObserver observer);

  const std::filesystem::path& File() const { return file_; }
  // False when the file could not be opened and values live in memory only.
  bool IsPersistent() const { return persistent_; }

 private:
  using Value = std::variant<std::int32_t, float, std::string>;
  using ValueMap = std::map<std::string, Value, std::less<>>;
  // Ok: ready. Bad: the file is not ours or is damaged, so it is moved aside. Unavailable: the
  // file cannot be used at all (permissions, locks, a folder in the way).
  enum class OpenResult { Ok, Bad, Unavailable };

  void Open();
  OpenResult TryOpen(ValueMap& loaded, std::string& problem);
  OpenResult CheckLayout(bool& blank, std::string& problem);
  OpenResult LoadValues(ValueMap& loaded, std::string& problem);
  void Close();
  bool MoveAside(const std::string& reason);
  int WritePending();
  bool Execute(const char* sql, std::string& problem);
  bool QueryTexts(const char* sql, std::vector<std::string>& rows);
  bool Prepare(sqlite3_stmt*& statement, const char* sql, std::string& problem);
  std::string LastError() const;

  void Put(std::string_view key, Value value);
  void Notify(const std::string& key, const std::string& json) const;

  std::filesystem::path file_;
  bool persistent_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* deleteOne_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;

  ValueMap values_;
  // Changes since the last save: a value to write, or nullopt for a deleted key. DeleteAll is
  // kept as a flag so that the save clears the table before writing the later changes.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  bool deleteAllPending_ = false;
  WriteObserver observer_;
};

}  // namespace murkwell
