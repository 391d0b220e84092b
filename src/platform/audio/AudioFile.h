#pragma once
// Reading what the audio code needs to know about a sound file before playing it: its format,
// length, rate and channel count (RIFF WAVE and Ogg Vorbis), and where a resource path's file is.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace murkwell {

struct AudioFileInfo {
  enum class Format { Wav, OggVorbis };
  Format format = Format::Wav;
  double length = 0;  // seconds
  int frequency = 0;
  int channels = 0;
};

// Reads the header of a WAV or Ogg Vorbis file. nullopt with `problem` set when the file can't be
// used; the problem reads after the file's name: "is not a WAV or Ogg Vorbis file".
std::optional<AudioFileInfo> ProbeAudioFile(const std::filesystem::path& file, std::string& problem);

// Where a sound's resource path ("Audios/SE_Button") leads: <root>/Audios/SE_Button.wav or .ogg
// in the assets root, then the generated root (platform/data/AssetPaths.h).
struct AudioFileLookup {
  std::optional<std::filesystem::path> file;
  std::string problem;  // when there is no file: why
};
AudioFileLookup FindAudioFile(std::string_view resourcePath);

}  // namespace murkwell
