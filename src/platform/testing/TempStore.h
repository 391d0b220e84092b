#pragma once
// A fresh settings store in a temporary folder, installed as the process-wide store for as long
// as it lives. Reopen() closes and reopens the same file, as a new launch would.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/SettingsStore.h"

namespace murkwell {

// A fresh temporary folder, removed with everything in it when this goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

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
