// The address check and the resource path check: any bytes, answered without a fault. An
// address that passes has only the characters the check promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/data/AssetPaths.h"
#include "platform/device/Device.h"

using namespace murkwell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (IsOpenableUrl(text) && text.find_first_of(" \"'`$;&()[]<>|\\\n") != std::string_view::npos) std::abort();
  auto problem = ResourcePathProblem(text);
  if (!problem && (text.starts_with('/') || text.find("..") != std::string_view::npos)) {
    // A path that passes never climbs out of its root.
    for (std::size_t at = text.find(".."); at != std::string_view::npos; at = text.find("..", at + 1)) {
      bool wholeStep = (at == 0 || text[at - 1] == '/') && (at + 2 == text.size() || text[at + 2] == '/');
      if (wholeStep) std::abort();
    }
    if (text.starts_with('/')) std::abort();
  }
  return 0;
}
