// Text and PNG files on the desktop: fonts found through fontconfig and measured with SDL_ttf
// (no window needed), PNG files written and read with libpng. Installed when the program starts.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <png.h>

#include <bit>
#include <map>
#include <memory>
#include <mutex>

#include "platform/render/ImageFile.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/TtfFonts.h"
#include "platform/text/Text.h"

namespace murkwell {
namespace {

class TtfFontBackend final : public TtfFonts {
 public:
  ~TtfFontBackend() override {
    if (fcStarted_) FcFini();
  }

  // fontconfig reads its configuration and font cache once (about 5 ms); fontconfig itself may be
  // called from any thread.
  void Prepare() override {
    std::call_once(fcOnce_, [this] { fcStarted_ = FcInit(); });
  }

  std::filesystem::path FindFont(std::string_view family) override {
    Prepare();
    if (!fcStarted_) return {};
    std::string name(family);
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pattern) return {};
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::filesystem::path file;
    if (match) {
      FcChar8* path = nullptr;
      FcChar8* found = nullptr;
      // fontconfig always answers with something; take it only when it is the family asked for.
      if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
          FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
          FoldFamily(reinterpret_cast<const char*>(found)) == FoldFamily(name))
        file = reinterpret_cast<const char*>(path);
      FcPatternDestroy(match);
    }
    std::error_code ec;
    if (!file.empty() && !std::filesystem::exists(file, ec)) file.clear();
    return file;
  }

 private:
  std::once_flag fcOnce_;
  bool fcStarted_ = false;
};

bool WritePngWithLibpng(const std::filesystem::path& file, const std::uint32_t* pixels, int width, int height,
                        std::string& error) {
  // 0xAARRGGBB words are B, G, R, A bytes on a little-endian machine: libpng takes the rows as
  // they are, straight alpha, so what is read back is what was written.
  static_assert(std::endian::native == std::endian::little, "pixels are written as BGRA bytes");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_BGRA;
  if (!png_image_write_to_file(&image, file.c_str(), 0, pixels, width * 4, nullptr)) {
    error = std::string("cannot write the PNG (") + (image.message[0] ? image.message : "libpng failed") + ")";
    png_image_free(&image);
    return false;
  }
  return true;
}

const bool kInstalled = InstallTtfFonts(std::make_unique<TtfFontBackend>(), &WritePngWithLibpng);

}  // namespace

TTF_Font* OpenDesktopFont(const FontFace& face) { return OpenInstalledFont(face); }

bool ReadPngPixels(const std::filesystem::path& file, std::vector<std::uint32_t>& pixels, int& width, int& height,
                   bool premultiplied, std::string& error) {
  // libpng writes the rows straight into `pixels` (B, G, R, A bytes: 0xAARRGGBB words on a
  // little-endian machine), so a sheet is held once while it is read and uploaded.
  static_assert(std::endian::native == std::endian::little, "pixels are read as BGRA bytes");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    error = image.message[0] ? image.message : "cannot read the PNG";
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels.clear();
  pixels.shrink_to_fit();
  pixels.resize(static_cast<std::size_t>(width) * height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = image.message[0] ? image.message : "cannot decode the PNG";
    png_image_free(&image);
    pixels.clear();
    return false;
  }
  if (premultiplied)
    for (std::uint32_t& p : pixels) p = Premultiplied(p);
  return true;
}

}  // namespace murkwell
