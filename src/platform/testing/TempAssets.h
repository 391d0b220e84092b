#pragma once
// A temporary resource tree for tests: the assets and generated folders point into it while it
// lives, so a test can put exactly the sounds and files it needs there.

#include <filesystem>
#include <string>

namespace murkwell {

class TempAssets {
 public:
  TempAssets();
  ~TempAssets();
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // A silent 16-bit PCM WAV at "<resourcePath>.wav" ("Audios/SE_Button").
  void AddSilentWav(const std::string& resourcePath, double seconds);
  // Any text file at `relativePath` under the assets folder ("scenes/Title.json").
  void AddFile(const std::string& relativePath, const std::string& text);
  std::filesystem::path assetsDir() const { return root_ / "assets"; }

 private:
  std::filesystem::path root_;
};

}  // namespace murkwell
