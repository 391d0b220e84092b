#pragma once
// A fresh settings store in a temporary folder, installed as the process-wide store for as long
// as it lives. Reopen() closes and reopens the same file, as a new launch would.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/SettingsStore.h"

namespace murkwell {

class TempStore {
 public:
  TempStore();
  ~TempStore();
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

  SettingsStore& store() { return SettingsStore::Current(); }
  void Reopen();
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

}  // namespace murkwell
