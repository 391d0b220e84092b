#pragma once
// Screen capture to a PNG file. The picture is taken at the end of the next drawing (so it holds
// everything of that frame, the overlay included). A relative path is taken inside DataDir().
// The headless backend has no pixels: it writes a picture of the screen's size filled with the
// first camera's background colour.

#include <filesystem>
#include <functional>

namespace murkwell {

class Screenshot {
 public:
  // `done` (optional) hears whether the file was written; a failure is also logged with the path.
  static void Capture(const std::filesystem::path& file, std::function<void(bool)> done = {});
  // Where a capture of `file` would go (relative paths resolved against DataDir()).
  static std::filesystem::path Resolve(const std::filesystem::path& file);
};

}  // namespace murkwell
