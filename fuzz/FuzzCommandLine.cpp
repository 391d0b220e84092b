// The command line's own parsers: a tap, a window size, a seed. They answer or refuse; they never
// throw, and what they accept is in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/CommandLine.h"

using namespace murkwell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto tap = ParseTap(text)) {
    if (!std::isfinite(tap->x) || !std::isfinite(tap->y) || !std::isfinite(tap->at) || tap->at < 0) std::abort();
  }
  int w = 0, h = 0;
  if (ParseSize(text, w, h) && (w < kMinScreenSide || w > kMaxScreenSide || h < kMinScreenSide || h > kMaxScreenSide))
    std::abort();
  (void)ParseSeed(text);
  return 0;
}
