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
//   Set*/Delete* take effect at once for every later read. The store saves them on its own:
//   the changes are written in one transaction (write-ahead log, synchronous=FULL) kFlushDelay
//   after the first unsaved write, by a thread of the store's own, so a write is on the disk
//   within a second and a kill at any moment loses at most the writes of that last moment.
//   A kill never leaves a half-saved batch. Save() writes at once; destroying the store saves.
//
// Several copies of the game on one file
//   A save writes only the keys this store changed, never values it merely read. Between saves
//   the store takes up what other copies saved (it looks every kFlushDelay, and at each save).
//   When another copy saved a key after this store last saw it and this store changed it too,
//   the key's merge rule decides what is written:
//     Latest      this store's value (the default);
//     Highest     the larger number (a stage unlocked elsewhere stays unlocked);
//     AddChanges  the other copy's value plus this store's change to the value it last saw
//                 (counters and running totals: two copies that each add 1 leave 2 more).
//   A change made with nobody else in between is written as it is, so a deliberate reset of a
//   Highest key still saves. Rules are process-wide and set by the owners of the keys.
//
// Companion tables
//   Other parts of the platform may keep a table of their own in the same file (the local
//   analytics log, "analytics_events"); the layout check leaves those tables alone.
//
// Bad files
//   A file that is not SQLite, fails SQLite's integrity check, or is a SQLite database laid out
//   differently from ours (another program's tables, a wrong schema) is looked at twice; when
//   both looks agree it is renamed to "<name>.corrupt-<timestamp>" (its journal files follow it,
//   and the folder is synced so the rename survives a power cut), a warning naming both paths
//   is logged, and the store starts empty. Files are never deleted. A file that cannot be
//   opened or read (permissions, I/O errors, a folder in the way) is never moved: an error that
//   says why is logged and the store keeps values in memory for this run. When the file can be
//   read but not written (a read-only folder), its values are loaded and nothing is saved.
//
// Threads
//   Every member may be called from any thread. Observers are called on the writing thread,
//   outside the store's lock.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

namespace murkwell {

class StoreFile;

class SettingsStore {
 public:
  // Called after each write with the key and the new value as JSON text: 3, 1.5, "abc"; "null"
  // for a deleted key (DeleteAll reports each key it removes).
  using WriteObserver = std::function<void(const std::string& key, const std::string& valueAsJsonText)>;
  using Clock = std::chrono::steady_clock;

  enum class MergeRule { Latest, Highest, AddChanges };
  // The stored forms of a value, and a table of them by key.
  using Value = std::variant<std::int32_t, float, std::string>;
  using ValueMap = std::map<std::string, Value, std::less<>>;

  struct Options {
    // Where "now" comes from for the flush pace; empty means the steady clock.
    std::function<Clock::time_point()> now;
    // True: the store's own thread keeps the pace. False: the owner calls Tick() (tests drive
    // the pace with their own clock this way).
    bool flushThread = true;
  };

  static constexpr const char* kFileName = "settings.db";
  // How long the first unsaved write waits for company before the batch is written.
  static constexpr std::chrono::milliseconds kFlushDelay{500};

  // Opens (or creates) the store in `file`, creating its folder when missing.
  explicit SettingsStore(std::filesystem::path file);
  SettingsStore(std::filesystem::path file, Options options);
  ~SettingsStore();  // saves pending changes
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The process-wide store, opened from DataDir()/settings.db on first use.
  static SettingsStore& Current();
  // Replaces the process-wide store; the previous one is destroyed (and so saved). Passing null
  // makes the next Current() open the file in DataDir() again.
  static void SetCurrent(std::unique_ptr<SettingsStore> store);

  // The rule for `key` in every store of this process (see "Several copies" above).
  static void SetMergeRule(std::string key, MergeRule rule);

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;
  // Every key and its value, as this store sees them now.
  ValueMap Values() const;

  void SetInt(std::string_view key, std::int32_t value);
  // NaN and the infinities have no stored form: such a write is refused with a warning naming
  // the key, and the key keeps its value.
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the pending changes in one transaction. On failure an error naming the file is
  // logged, the changes stay pending (a later save retries) and false is returned. A store
  // that cannot write (see IsPersistent) drops its pending changes and returns true.
  bool Save();
  bool HasPendingChanges() const;
  // One beat of the flush pace: saves when the oldest unsaved write is kFlushDelay old by the
  // store's clock, otherwise takes up what other copies saved. The flush thread calls it.
  void Tick();

  void SetWriteObserver(WriteObserver observer);
  // Hears the writes of whichever store is the process-wide one, now and after SetCurrent (the
  // trace uses it). Does not open the store. Independent of each store's own observer.
  static void SetCurrentWriteObserver(WriteObserver observer);

  const std::filesystem::path& File() const { return file_; }
  // False when the file cannot be written and values live in memory only (loaded from the
  // file when it could at least be read).
  bool IsPersistent() const { return persistent_; }

 private:
  // A change since the last save: the value to write (nullopt deletes) and the value this store
  // last saw in the file (nullopt: absent), which tells whether another copy wrote in between.
  struct Pending {
    std::optional<Value> value;
    std::optional<Value> base;
    std::uint64_t serial = 0;
  };

  static MergeRule RuleFor(const std::string& key);
  Clock::time_point Now() const;
  void Put(std::string_view key, std::optional<Value> value);
  void Notify(const std::string& key, const std::string& json) const;
  void TakeUpOthers(const ValueMap& file);
  void FlushLoop();
  bool SaveLocked();

  const std::filesystem::path file_;
  Options options_;
  std::atomic<bool> persistent_ = false;

  // Lock order: io_ (the file) before mutex_ (the table). Reads and writes take only mutex_,
  // so a slow disk never holds up a frame.
  std::mutex io_;
  std::unique_ptr<StoreFile> storeFile_;
  bool saveFailing_ = false;  // quiets the error of every retry after the first
  mutable std::mutex mutex_;
  ValueMap values_;
  std::map<std::string, Pending, std::less<>> pending_;
  bool deleteAllPending_ = false;
  std::uint64_t deleteAllSerial_ = 0;
  std::uint64_t nextSerial_ = 1;
  std::optional<Clock::time_point> dirtySince_;
  WriteObserver observer_;

  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread flusher_;
};

}  // namespace murkwell
