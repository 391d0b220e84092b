#include "platform/testing/TempStore.h"

#include <cstdlib>
#include <stdexcept>

namespace murkwell {

TempStore::TempStore() {
  std::string pattern = (std::filesystem::temp_directory_path() / "murkwell-store-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("can't make a temporary folder for the store");
  folder_ = pattern;
  Reopen();
}

TempStore::~TempStore() {
  SettingsStore::SetCurrent(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void TempStore::Reopen() {
  SettingsStore::SetCurrent(nullptr);
  SettingsStore::SetCurrent(std::make_unique<SettingsStore>(folder_ / SettingsStore::kFileName));
}

}  // namespace murkwell
