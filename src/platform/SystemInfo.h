#pragma once
// What the machine says about itself.

#include <string>

namespace murkwell {

class SystemInfo {
 public:
  // A one-line description of the operating system. The desktop names the haptics API level it
  // offers first, "API-26 / Linux 6.1.0-18-amd64", so its first hyphen is followed by the level.
  static std::string operatingSystem();
  // Replaces the description (tests; "" restores the machine's own).
  static void SetOperatingSystemOverride(std::string description);
};

}  // namespace murkwell
