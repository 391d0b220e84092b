#pragma once
// What the machine says about itself.

#include <cstdint>
#include <string>

#include "platform/EnumBounds.h"

namespace murkwell {

// The platforms the game knows by name (stored as their integer in scene data).
enum class RuntimePlatform : std::int32_t {
  LinuxPlayer = 0,
  WindowsPlayer = 1,
  OSXPlayer = 2,
  Android = 3,
  IPhonePlayer = 4,
  WebGLPlayer = 5,
};
constexpr EnumBounds<RuntimePlatform> FieldBounds(RuntimePlatform) {
  return {RuntimePlatform::LinuxPlayer, RuntimePlatform::WebGLPlayer};
}

class SystemInfo {
 public:
  // A one-line description of the operating system. The desktop names the haptics API level it
  // offers first, "API-26 / Linux 6.1.0-18-amd64", so its first hyphen is followed by the level.
  static std::string operatingSystem();
  // Replaces the description (tests; "" restores the machine's own).
  static void SetOperatingSystemOverride(std::string description);
  // The platform the game runs on.
  static RuntimePlatform platform();
};

}  // namespace murkwell
