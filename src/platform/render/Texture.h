#pragma once
// Images the renderer draws from: sprite sheets read from PNG files, or small images made in code
// (a 1 x 1 black square for a fade). A Texture only describes the image; each backend uploads it
// the first time it draws from it. Textures live until the program ends.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace murkwell {

class Texture {
 public:
  // The image in `file` (a PNG), read once and shared. nullptr, with an error naming the file,
  // when it is missing or not a PNG. Only the header is read here; the backend reads the pixels.
  static const Texture* Load(const std::filesystem::path& file);
  // An image made in code from straight (not premultiplied) 0xAARRGGBB pixels, row by row from the
  // top. The texture is new every call.
  static const Texture* Create(int width, int height, std::vector<std::uint32_t> pixels);
  // A 1 x 1 image of one colour.
  static const Texture* Solid(Color color);

  std::uint64_t id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::filesystem::path& file() const { return file_; }  // empty for made images
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }  // empty for file images

 private:
  std::uint64_t id_ = 0;
  int width_ = 0, height_ = 0;
  std::filesystem::path file_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace murkwell
