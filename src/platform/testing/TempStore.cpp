/*
 * Gives tests a unique temporary folder, either bare or holding the settings file of a store
 * installed as the current one.
 */
#include "platform/testing/TempStore.h"

#include <cstdlib>
#include <stdexcept>

namespace murkwell {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "murkwell-store-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("can't make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Gives the owner full rights again, so a folder that a test made read-only can still be
  // emptied.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

TempStore::TempStore() {
  std::string pattern = (std::filesystem::temp_directory_path() / "murkwell-store-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("can't make a temporary folder for the store");
  folder_ = pattern;
  Reopen();
}

TempStore::~TempStore() {
  // The store is uninstalled before its folder is deleted.
  SettingsStore::SetCurrent(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void TempStore::Reopen() {
  // Uninstalls the old store first; otherwise the new one would be constructed on the same file
  // while the old was still current.
  SettingsStore::SetCurrent(nullptr);
  SettingsStore::SetCurrent(std::make_unique<SettingsStore>(folder_ / SettingsStore::kFileName));
}

}  // namespace murkwell
