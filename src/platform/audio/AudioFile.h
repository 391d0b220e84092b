#pragma once
// Reading what the audio code needs to know about a sound file before playing it: its format,
// length, rate and channel count (RIFF WAVE and Ogg Vorbis), and where a resource path's file is.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The file behind a sound's resource path ("Audios/SE_Button" -> .../Audios/SE_Button.wav or
// .ogg). Looks through the resource roots: by default the build's generated folder, then the
// assets folder. nullopt when no root has it, or when the path leaves its root (absolute, "..").
std::optional<std::filesystem::path> FindAudioFile(std::string_view resourcePath);

// Replaces the roots FindAudioFile looks through (tests); an empty list restores the defaults.
void SetAudioRoots(std::vector<std::filesystem::path> roots);

}  // namespace murkwell
