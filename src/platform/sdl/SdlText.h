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

// A 0xAARRGGBB pixel with its colour multiplied by its alpha (rounded), as the renderer blends.
inline std::uint32_t Premultiplied(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 255) return p;
  auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul((p >> 16) & 0xff) << 16) | (mul((p >> 8) & 0xff) << 8) | mul(p & 0xff);
}

// 0xAARRGGBB pixels of a PNG, premultiplied or straight, decoded into `pixels` itself (its old
// contents are freed first). False with `error` set.
bool ReadPngPixels(const std::filesystem::path& file, std::vector<std::uint32_t>& pixels, int& width, int& height,
                   bool premultiplied, std::string& error);

}  // namespace murkwell
