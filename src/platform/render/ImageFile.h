#pragma once
// PNG files for sprite sheets and screenshots. Reading a PNG's size needs nothing; encoding uses
// the PNG writer the desktop library (murkwell_sdl, Cairo) installs.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace murkwell {

// Writes 0xAARRGGBB pixels (straight alpha, rows from the top) to `file`; false with `error` set.
using PngWriter = bool (*)(const std::filesystem::path& file, const std::uint32_t* pixels, int width,
                           int height, std::string& error);
void InstallPngWriter(PngWriter writer);

// The size from a PNG's header. False, with `error` naming the file and the fault, when the file
// is missing or isn't a PNG.
bool ReadPngSize(const std::filesystem::path& file, int& width, int& height, std::string& error);
// Writes a PNG (its folder is created). False, with an error logged naming the file, on failure.
bool WritePng(const std::filesystem::path& file, const std::vector<std::uint32_t>& pixels, int width,
              int height);

}  // namespace murkwell
