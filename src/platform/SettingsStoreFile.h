#pragma once
// The settings store's SQLite file, for SettingsStore only: opening it (with the checks, the
// moving aside of a damaged file and the read-only fallback), writing a batch of changes with
// their merge rules, and noticing what other connections saved.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace murkwell {

class StoreFile {
 public:
  using Value = SettingsStore::Value;
  using ValueMap = SettingsStore::ValueMap;

  enum class Access { Write, ReadOnly, None };

  struct Change {
    std::string key;
    std::optional<Value> value;  // nullopt deletes the key
    std::optional<Value> base;   // what the store last saw in the file
    SettingsStore::MergeRule rule = SettingsStore::MergeRule::Latest;
  };

  explicit StoreFile(std::filesystem::path file) : file_(std::move(file)) {}
  ~StoreFile() { Close(); }
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  // Opens the file and loads its values, logging anything wrong. Write: ready to write.
  // ReadOnly: the values are loaded, the file is closed. None: nothing could be read.
  Access Open(ValueMap& loaded);

  // Writes the changes in one transaction; each change's value becomes what was written after
  // merging. When other connections saved since the last look, `others` receives the whole
  // table as committed. Returns the SQLite result code (SQLITE_OK on success).
  int Write(bool deleteAll, std::vector<Change>& changes, std::optional<ValueMap>& others);
  // Fills `others` with the whole table when another connection saved since the last look.
  bool ReadIfChangedElsewhere(std::optional<ValueMap>& others);

  // For a file found damaged while saving: moves it aside and opens a fresh one.
  bool ReplaceDamaged(const std::string& reason);

  static bool IsCorruption(int code);
  static Value Merge(SettingsStore::MergeRule rule, const std::optional<Value>& base,
                     const std::optional<Value>& inFile, const Value& ours);

 private:
  // Ok: ready. Bad: the file is not ours or is damaged. Unavailable: the file cannot be used
  // (permissions, I/O errors, locks, a folder in the way).
  enum class Look { Ok, Bad, Unavailable };
  enum class Mode { ReadWrite, ReadOnly, Immutable };

  Look TryOpen(Mode mode, ValueMap& loaded, std::string& problem);
  Look CheckLayout(bool& blank, std::string& problem);
  Look LoadValues(ValueMap& loaded, std::string& problem);
  bool ReadAll(ValueMap& values);
  std::optional<std::int64_t> DataVersion();
  void Close();
  bool MoveAside(const std::string& reason);
  bool Execute(const char* sql, std::string& problem);
  bool QueryTexts(const char* sql, std::vector<std::string>& rows);
  bool Prepare(sqlite3_stmt*& statement, const char* sql, std::string& problem);
  std::string LastError() const;
  Look Failed(const std::string& what, std::string& problem);

  const std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* deleteOne_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* selectOne_ = nullptr;
  std::optional<std::int64_t> dataVersion_;
};

}  // namespace murkwell
