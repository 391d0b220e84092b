/*
 * Composes a one-line text about the machine from the haptics level and uname, unless an override
 * replaces it, and settles the platform at compile time.
 */
#include "platform/SystemInfo.h"

#include <sys/utsname.h>

namespace murkwell {
namespace {
// The desktop haptics take amplitudes, like the level that introduced amplitude control.
constexpr const char* kDesktopApiLevel = "API-26";
std::string g_override;
}  // namespace

std::string SystemInfo::operatingSystem() {
  if (!g_override.empty()) return g_override;
  std::string description = kDesktopApiLevel;
  struct utsname name {};
  // If uname fails, the bare "API-26" is returned, so the part before the slash doesn't depend on
  // it.
  if (uname(&name) == 0) description += std::string(" / ") + name.sysname + " " + name.release;
  return description;
}

RuntimePlatform SystemInfo::platform() {
#if defined(_WIN32)
  return RuntimePlatform::WindowsPlayer;
#elif defined(__APPLE__)
  return RuntimePlatform::OSXPlayer;
#else
  return RuntimePlatform::LinuxPlayer;
#endif
}

void SystemInfo::SetOperatingSystemOverride(std::string description) { g_override = std::move(description); }

}  // namespace murkwell
