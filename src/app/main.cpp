// Stub entry point until the front end lands.
#include <cstdio>

namespace murkwell {
const char* GameVersion();
}

int main() {
  std::printf("murkwell %s\n", murkwell::GameVersion());
  return 0;
}
