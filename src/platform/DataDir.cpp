/*
 * Resolves the writable folder anew on each DataDir() call, so a later override or a changed
 * environment takes effect at the next call. The override is the one piece of shared state:
 * SetDataDirOverride stores it and DataDir copies it, both under one mutex, and an empty path
 * stands for no override. The environment lookups and the creation of the folder run outside the
 * lock.
 */
#include "platform/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/Log.h"

namespace murkwell {
namespace {

constexpr const char* kFolderName = "murkwell";
constexpr const char* kEnvDataDir = "MURKWELL_DATA_DIR";

// A function-local static is built on first use, so an override set during the static
// initialisation of another source file still finds a live mutex.
std::mutex& OverrideMutex() {
  static std::mutex mutex;
  return mutex;
}

std::filesystem::path& OverrideFolder() {
  static std::filesystem::path folder;
  return folder;
}

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::filesystem::path HomeFolder() {
  if (std::string home = EnvOrEmpty("HOME"); !home.empty()) return home;
  // No HOME (a bare service environment): ask the password database.
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
    return entry->pw_dir;
  return std::filesystem::current_path();
}

std::filesystem::path MakeAbsolute(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  // On failure the path is kept as given, so a non-empty input doesn't turn into the empty path
  // that means unset.
  return error ? folder : absolute;
}

}  // namespace

std::filesystem::path DefaultDataDir() {
  std::filesystem::path xdg = EnvOrEmpty("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.is_absolute()) return xdg / kFolderName;
  return HomeFolder() / ".local" / "share" / kFolderName;
}

void SetDataDirOverride(std::filesystem::path folder) {
  std::lock_guard lock(OverrideMutex());
  OverrideFolder() = folder.empty() ? std::filesystem::path() : MakeAbsolute(folder);
}

std::filesystem::path DataDir() {
  std::filesystem::path folder;
  {
    std::lock_guard lock(OverrideMutex());
    folder = OverrideFolder();
  }
  if (folder.empty()) {
    if (std::string env = EnvOrEmpty(kEnvDataDir); !env.empty()) folder = MakeAbsolute(env);
  }
  if (folder.empty()) folder = DefaultDataDir();

  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder)) {
    Log::Error("data folder " + folder.string() + " cannot be created: " +
               (error ? error.message() : std::string("a file of that name is in the way")));
  }
  return folder;
}

}  // namespace murkwell
