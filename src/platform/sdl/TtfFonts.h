#pragma once
// The half of a font backend that SDL_ttf does on every platform: opening a face at a pixel size
// once, measuring lines and line skips. A platform adds only where the font files are found.

#include <SDL_ttf.h>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/render/ImageFile.h"
#include "platform/text/Text.h"

namespace murkwell {

class TtfFonts : public FontBackend {
 public:
  ~TtfFonts() override {
    for (auto& [key, font] : fonts_)
      if (font) TTF_CloseFont(font);
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
  }

  bool LineWidth(const FontFace& face, std::string_view line, int& width) override {
    TTF_Font* font = Open(face);
    if (!font) return false;
    if (line.empty()) {
      width = 0;
      return true;
    }
    int h = 0;
    std::string text(line);
    return TTF_SizeUTF8(font, text.c_str(), &width, &h) == 0;
  }

  bool LineSkip(const FontFace& face, int& skip) override {
    TTF_Font* font = Open(face);
    if (!font) return false;
    skip = TTF_FontLineSkip(font);
    return true;
  }

  // Readies the platform's font lookup ahead of the first line measured, from any thread (the
  // title's worker calls it while the window opens). Nothing by default.
  virtual void Prepare() {}

  // The open font of `face`, or nullptr when it can't be opened (a failure is remembered too).
  TTF_Font* Open(const FontFace& face) {
    if (face.file.empty() || face.pixelSize <= 0) return nullptr;
    auto key = std::make_pair(face.file.string(), face.pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (!ttfStarted_) {
      if (TTF_Init() != 0) return nullptr;
      ttfStarted_ = true;
    }
    TTF_Font* font = TTF_OpenFont(key.first.c_str(), face.pixelSize);
    fonts_[key] = font;
    return font;
  }

  // A family name folded for comparison: lower case, no spaces ("Comfortaa Bold" = "comfortaabold").
  static std::string FoldFamily(std::string_view family) {
    std::string out;
    for (char c : family)
      if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }

 private:
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  bool ttfStarted_ = false;
};

// The platform's fonts as installed when the program starts, for OpenDesktopFont.
inline TtfFonts*& InstalledTtfFonts() {
  static TtfFonts* fonts = nullptr;
  return fonts;
}

// Puts a platform's fonts in as the game's font backend and `writer` as its PNG writer.
inline bool InstallTtfFonts(std::unique_ptr<TtfFonts> fonts, PngWriter writer) {
  InstalledTtfFonts() = fonts.get();
  Fonts::InstallBackend(std::move(fonts));
  InstallPngWriter(writer);
  return true;
}

// The open font of `face` from the installed fonts; nullptr when they have been replaced (tests
// put their own backend in) or the face can't be opened.
inline TTF_Font* OpenInstalledFont(const FontFace& face) {
  TtfFonts* fonts = InstalledTtfFonts();
  if (!fonts || Fonts::backend() != fonts) return nullptr;
  return fonts->Open(face);
}

}  // namespace murkwell
