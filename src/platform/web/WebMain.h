#pragma once
// The browser's side of the program: the frame loop driven by the page's display callback, the
// saves on the browser's own storage (IndexedDB), the packed fonts.
//
// The program hands over its three steps and main returns; the page calls back every frame:
//   RunInBrowser({start, frame, finish});
// `start` runs once the saved data have been read back from IndexedDB (a status ends the run
// there), `frame` once per display frame until it answers false, then `finish`. Every frame that
// changed a setting saves the store and writes the data folder back to IndexedDB.

#include <filesystem>
#include <functional>
#include <optional>

namespace murkwell {

struct BrowserProgram {
  std::function<std::optional<int>()> start;
  std::function<bool()> frame;
  std::function<int()> finish;
};

void RunInBrowser(BrowserProgram program);

// Where the packed fonts are.
std::filesystem::path WebFontsDir();

}  // namespace murkwell
