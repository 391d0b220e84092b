#pragma once
// Sheets decoded ahead of their first draw. While the window opens, worker threads read the
// sprite atlas and decode the sheets a scene about to be shown draws from; the renderer's first
// upload of such a sheet takes the decoded pixels (waiting for a decode still under way) instead
// of reading the file itself. A sheet nobody asked for is let go after a while. Without a prefetch
// (a browser has no threads, or nothing was asked for) every sheet is read on first draw as before.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace murkwell {

namespace SheetPrefetch {

// The sheet files the sprites named anywhere in the scene `name` (its JSON file under the assets
// folder) are drawn from, each once, in the order first named. Reads the atlas if not read yet.
// Empty when the scene can't be read.
std::vector<std::filesystem::path> SheetsOfScene(const std::string& name);

// Starts decoding `sheets` (premultiplied when `premultiplied`), each on a worker thread of its
// own; a sheet already started is skipped.
void Start(const std::vector<std::filesystem::path>& sheets, bool premultiplied);

// The decoded pixels of `file` when it was started with the same `premultiplied` (waits for its
// worker); false when it wasn't started, failed or was decoded otherwise: read it yourself. Each
// sheet is taken at most once.
bool Take(const std::filesystem::path& file, bool premultiplied, std::vector<std::uint32_t>& pixels, int& width,
          int& height);

// Start for the sheets of the scene `name`, the scene read and the atlas with it on a worker
// thread too; until that worker has started the sheets, Take waits for it.
void StartForScene(const std::string& name, bool premultiplied);

// Frees the sheets decoded and not taken (waiting for the workers still running).
void DropUntaken();

}  // namespace SheetPrefetch

}  // namespace murkwell
