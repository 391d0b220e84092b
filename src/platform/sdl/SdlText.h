#pragma once
// Desktop-library internals shared by its files: the open SDL_ttf font of a face, and the pixels of
// a PNG.

#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/Text.h"

namespace murkwell {

// The font for `face` from the installed desktop font backend (opened once); nullptr when it
// can't be opened or another backend was installed.
TTF_Font* OpenDesktopFont(const FontFace& face);

// 0xAARRGGBB pixels of a PNG, premultiplied or straight, decoded into `pixels` itself (its old
// contents are freed first). False with `error` set.
bool ReadPngPixels(const std::filesystem::path& file, std::vector<std::uint32_t>& pixels, int& width, int& height,
                   bool premultiplied, std::string& error);

}  // namespace murkwell
