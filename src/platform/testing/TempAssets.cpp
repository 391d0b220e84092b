/*
 * Builds a throwaway folder with assets and generated subfolders, points the process-wide asset
 * paths at it and writes test files there. The paths are global and go back to empty, not to
 * earlier values, so trees should not overlap. Clips are cleared at both ends so that sounds
 * loaded from one tree don't carry over into another.
 */
#include "platform/testing/TempAssets.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/audio/Audio.h"
#include "platform/data/AssetPaths.h"

namespace murkwell {
namespace {

void PutLE(std::ofstream& out, std::uint32_t value, int bytes) {
  // Lowest byte first, whatever the host's byte order: 22050 (0x5622) in four bytes is 22 56 00
  // 00.
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

TempAssets::TempAssets() {
  std::string pattern = (std::filesystem::temp_directory_path() / "murkwell-assets-XXXXXX").string();
  // mkdtemp creates the folder and overwrites the X's in place, so afterwards `pattern` holds the
  // real path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("can't make a temporary assets folder");
  root_ = pattern;
  std::filesystem::create_directories(root_ / "assets");
  std::filesystem::create_directories(root_ / "generated");
  SetAssetsDir(root_ / "assets");
  SetGeneratedDir(root_ / "generated");
  Audio::ClearClips();
}

TempAssets::~TempAssets() {
  SetAssetsDir({});
  SetGeneratedDir({});
  Audio::ClearClips();
  // The error_code overload reports failure instead of throwing, which a destructor must not do.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void TempAssets::AddSilentWav(const std::string& resourcePath, double seconds) {
  constexpr int kRate = 22050;
  std::filesystem::path file = root_ / "generated" / (resourcePath + ".wav");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  // Adding a half rounds to the nearest frame: 0.1 s gives 2205 frames, thus 4410 data bytes at
  // two bytes each.
  auto frames = static_cast<std::uint32_t>(seconds * kRate + 0.5);
  std::uint32_t dataBytes = frames * 2;
  out.write("RIFF", 4);
  // The RIFF size counts what follows it: 4 for WAVE, 24 for the format chunk, 8 for the data
  // chunk's header, then the samples.
  PutLE(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);  // PCM
  PutLE(out, 1, 2);  // mono
  PutLE(out, kRate, 4);
  PutLE(out, kRate * 2, 4);
  PutLE(out, 2, 2);
  PutLE(out, 16, 2);
  out.write("data", 4);
  PutLE(out, dataBytes, 4);
  out << std::string(dataBytes, '\0');
}

void TempAssets::AddFile(const std::string& relativePath, const std::string& text) {
  std::filesystem::path file = root_ / "assets" / relativePath;
  std::filesystem::create_directories(file.parent_path());
  // Replaces a file of the same name; the temporary stream closes at the end of the statement, so
  // the text can be read on return.
  std::ofstream(file) << text;
}

}  // namespace murkwell
