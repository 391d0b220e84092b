// Text and PNG files in the browser: the fonts travel with the page's data (fontconfig has no
// place there) and are measured with SDL_ttf; PNG files are read and written with stb.
#include <SDL_ttf.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/render/ImageFile.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/TtfFonts.h"
#include "platform/text/Text.h"
#include "platform/web/WebMain.h"

namespace murkwell {
namespace {

// The packed font files, by family; any other family gets the first (the game's own face).
const std::pair<const char*, const char*> kPackedFonts[] = {
    {"comfortaa", "Comfortaa-Regular.ttf"},
};

class PackedFontBackend final : public TtfFonts {
 public:
  std::filesystem::path FindFont(std::string_view family) override {
    const std::string folded = FoldFamily(family);
    const char* file = kPackedFonts[0].second;
    for (const auto& [name, f] : kPackedFonts)
      if (folded == name) file = f;
    std::filesystem::path path = WebFontsDir() / file;
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? path : std::filesystem::path();
  }
};

bool WritePngWithStb(const std::filesystem::path& file, const std::uint32_t* pixels, int width, int height,
                     std::string& error) {
  // 0xAARRGGBB words to R, G, B, A bytes.
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    std::uint32_t p = pixels[i];
    rgba[i * 4 + 0] = (p >> 16) & 0xff;
    rgba[i * 4 + 1] = (p >> 8) & 0xff;
    rgba[i * 4 + 2] = p & 0xff;
    rgba[i * 4 + 3] = p >> 24;
  }
  if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write the PNG " + file.string();
    return false;
  }
  return true;
}

const bool kInstalled = InstallTtfFonts(std::make_unique<PackedFontBackend>(), &WritePngWithStb);

}  // namespace

TTF_Font* OpenDesktopFont(const FontFace& face) { return OpenInstalledFont(face); }

bool ReadPngPixels(const std::filesystem::path& file, std::vector<std::uint32_t>& pixels, int& width, int& height,
                   bool premultiplied, std::string& error) {
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
  if (!data) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "cannot read the PNG";
    return false;
  }
  pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t r = data[i * 4], g = data[i * 4 + 1], b = data[i * 4 + 2], a = data[i * 4 + 3];
    const std::uint32_t p = (a << 24) | (r << 16) | (g << 8) | b;
    pixels[i] = premultiplied ? Premultiplied(p) : p;
  }
  stbi_image_free(data);
  return true;
}

}  // namespace murkwell
