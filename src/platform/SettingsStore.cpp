#include "platform/SettingsStore.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "platform/DataDir.h"
#include "platform/Log.h"
#include "platform/SettingsStoreFile.h"

namespace murkwell {
namespace {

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

struct MergeRules {
  std::mutex mutex;
  std::map<std::string, SettingsStore::MergeRule, std::less<>> byKey;
};

MergeRules& Rules() {
  static MergeRules rules;
  return rules;
}

// Function statics die in the reverse order of their construction. Touching the log and the
// merge rules before the current store's slot is built keeps them alive for the store's final
// save at exit.
struct CurrentSlot {
  CurrentSlot() {
    Log::RemoveListener(0);
    Rules();
  }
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

void SettingsStore::SetMergeRule(std::string key, MergeRule rule) {
  MergeRules& rules = Rules();
  std::lock_guard lock(rules.mutex);
  rules.byKey.insert_or_assign(std::move(key), rule);
}

SettingsStore::MergeRule SettingsStore::RuleFor(const std::string& key) {
  MergeRules& rules = Rules();
  std::lock_guard lock(rules.mutex);
  auto found = rules.byKey.find(key);
  return found == rules.byKey.end() ? MergeRule::Latest : found->second;
}

// --- opening and closing ------------------------------------------------------

SettingsStore::SettingsStore(std::filesystem::path file) : SettingsStore(std::move(file), Options{}) {}

SettingsStore::SettingsStore(std::filesystem::path file, Options options)
    : file_(std::move(file)), options_(std::move(options)), storeFile_(std::make_unique<StoreFile>(file_)) {
  ValueMap loaded;
  StoreFile::Access access = storeFile_->Open(loaded);
  values_ = std::move(loaded);
  persistent_ = access == StoreFile::Access::Write;
  if (!persistent_) storeFile_.reset();
  if (persistent_ && options_.flushThread) flusher_ = std::thread([this] { FlushLoop(); });
}

SettingsStore::~SettingsStore() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (flusher_.joinable()) flusher_.join();
  if (HasPendingChanges() && !Save())
    Log::Error("settings store " + file_.string() + ": unsaved changes were lost when it closed");
}

SettingsStore::Clock::time_point SettingsStore::Now() const {
  return options_.now ? options_.now() : Clock::now();
}

// --- the flush pace -----------------------------------------------------------

void SettingsStore::FlushLoop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Asleep until the batch is due, or for one beat when nothing waits (then the beat looks
    // for other copies' saves); the first write of a batch wakes the thread to set its time.
    bool dirty = dirtySince_.has_value();
    Clock::time_point wakeAt = dirty ? *dirtySince_ + kFlushDelay : Clock::now() + kFlushDelay;
    wake_.wait_until(lock, wakeAt, [&] { return stopping_ || (!dirty && dirtySince_); });
    if (stopping_) break;
    if (!dirty && dirtySince_) continue;
    lock.unlock();
    Tick();
    lock.lock();
  }
}

void SettingsStore::Tick() {
  bool due = false;
  {
    std::lock_guard lock(mutex_);
    due = dirtySince_ && Now() - *dirtySince_ >= kFlushDelay;
  }
  if (due) {
    if (!Save()) {
      // Try again a beat later rather than at once, over and over.
      std::lock_guard lock(mutex_);
      if (dirtySince_) dirtySince_ = Now();
    }
    return;
  }
  if (!persistent_) return;
  std::optional<ValueMap> others;
  {
    std::lock_guard io(io_);
    if (storeFile_) storeFile_->ReadIfChangedElsewhere(others);
  }
  if (others) {
    std::lock_guard lock(mutex_);
    TakeUpOthers(*others);
  }
}

void SettingsStore::TakeUpOthers(const ValueMap& file) {
  // A DeleteAll on its way clears the file anyway.
  if (deleteAllPending_) return;
  std::erase_if(values_, [&](const auto& entry) {
    return !file.contains(entry.first) && !pending_.contains(entry.first);
  });
  for (const auto& [key, value] : file)
    if (!pending_.contains(key)) values_.insert_or_assign(key, value);
}

// --- reading ------------------------------------------------------------------

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  const auto* value = std::get_if<std::int32_t>(&found->second);
  return value ? *value : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  const auto* value = std::get_if<float>(&found->second);
  return value ? *value : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found != values_.end())
    if (const auto* value = std::get_if<std::string>(&found->second)) return *value;
  return std::string(defaultValue);
}

SettingsStore::ValueMap SettingsStore::Values() const {
  std::lock_guard lock(mutex_);
  return values_;
}

bool SettingsStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

bool SettingsStore::HasPendingChanges() const {
  std::lock_guard lock(mutex_);
  return deleteAllPending_ || !pending_.empty();
}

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

void SettingsStore::DeleteKey(std::string_view key) {
  Put(key, std::nullopt);
  Notify(std::string(key), "null");
}

void SettingsStore::Put(std::string_view key, std::optional<Value> value) {
  std::lock_guard lock(mutex_);
  auto entry = pending_.find(key);
  if (entry == pending_.end()) {
    // The first change since the last save remembers what the file held before it.
    Pending fresh;
    if (auto found = values_.find(key); found != values_.end()) fresh.base = found->second;
    entry = pending_.emplace(std::string(key), std::move(fresh)).first;
  }
  entry->second.serial = nextSerial_++;
  if (value) {
    values_.insert_or_assign(std::string(key), *value);
  } else if (auto found = values_.find(key); found != values_.end()) {
    values_.erase(found);
  }
  entry->second.value = std::move(value);
  if (!dirtySince_) {
    dirtySince_ = Now();
    wake_.notify_all();
  }
}

void SettingsStore::DeleteAll() {
  std::vector<std::string> removed;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : values_) removed.push_back(entry.first);
    values_.clear();
    pending_.clear();
    deleteAllPending_ = true;
    deleteAllSerial_ = nextSerial_++;
    if (!dirtySince_) {
      dirtySince_ = Now();
      wake_.notify_all();
    }
  }
  for (const auto& key : removed) Notify(key, "null");
}

void SettingsStore::SetWriteObserver(WriteObserver observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

void SettingsStore::SetCurrentWriteObserver(WriteObserver observer) {
  CurrentSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  slot.currentObserver = std::move(observer);
}

void SettingsStore::Notify(const std::string& key, const std::string& json) const {
  WriteObserver own;
  {
    std::lock_guard lock(mutex_);
    own = observer_;
  }
  if (own) own(key, json);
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
  std::lock_guard io(io_);
  return SaveLocked();
}

bool SettingsStore::SaveLocked() {
  // 1. Take the batch; writes that arrive while it is on its way wait for the next one.
  std::vector<StoreFile::Change> changes;
  std::vector<std::uint64_t> serials;
  bool deleteAll = false;
  std::uint64_t deleteAllSerial = 0;
  Clock::time_point taken;
  {
    std::lock_guard lock(mutex_);
    taken = Now();
    if (!deleteAllPending_ && pending_.empty()) {
      dirtySince_.reset();
      return true;
    }
    if (!persistent_ || !storeFile_) {
      // Kept in memory only; the error was logged when the store opened.
      pending_.clear();
      deleteAllPending_ = false;
      dirtySince_.reset();
      return true;
    }
    for (const auto& [key, change] : pending_) {
      changes.push_back({key, change.value, change.base, RuleFor(key)});
      serials.push_back(change.serial);
    }
    deleteAll = deleteAllPending_;
    deleteAllSerial = deleteAllSerial_;
  }

  // 2. Write it.
  std::optional<ValueMap> others;
  int code = storeFile_->Write(deleteAll, changes, others);
  if (StoreFile::IsCorruption(code)) {
    // The file went bad under us. Everything the store holds is in memory, so set the file
    // aside and write all of it into a fresh one.
    if (!storeFile_->ReplaceDamaged("became unreadable while saving (" + std::string(sqlite3_errstr(code)) + ")")) {
      storeFile_.reset();
      persistent_ = false;
      return false;
    }
    changes.clear();
    serials.clear();
    {
      std::lock_guard lock(mutex_);
      for (const auto& [key, value] : values_) {
        auto entry = pending_.find(key);
        changes.push_back({key, value, std::nullopt, MergeRule::Latest});
        serials.push_back(entry == pending_.end() ? 0 : entry->second.serial);
      }
    }
    others.reset();
    // The fresh file holds only what this store holds, so a DeleteAll on its way is done too.
    deleteAll = true;
    code = storeFile_->Write(false, changes, others);
  }
  if (code != SQLITE_OK) {
    if (!saveFailing_)
      Log::Error("settings store " + file_.string() + ": cannot save (" + sqlite3_errstr(code) +
                 "); the changes stay pending");
    saveFailing_ = true;
    return false;
  }
  if (saveFailing_) Log::Info("settings store " + file_.string() + ": saving works again");
  saveFailing_ = false;

  // 3. Settle: what was written is what the file holds now; later writes stay pending.
  std::lock_guard lock(mutex_);
  if (deleteAll && deleteAllSerial_ == deleteAllSerial) deleteAllPending_ = false;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    auto entry = pending_.find(changes[i].key);
    if (entry == pending_.end()) continue;
    if (entry->second.serial != serials[i]) {
      entry->second.base = changes[i].value;
      continue;
    }
    if (changes[i].value) {
      values_.insert_or_assign(changes[i].key, *changes[i].value);
    } else {
      values_.erase(changes[i].key);
    }
    pending_.erase(entry);
  }
  if (others) TakeUpOthers(*others);
  // Whatever is still pending was written after the batch was taken.
  if (pending_.empty() && !deleteAllPending_) {
    dirtySince_.reset();
  } else {
    dirtySince_ = taken;
  }
  return true;
}

}  // namespace murkwell
