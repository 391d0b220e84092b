#pragma once
// A sound the game can play, loaded by resource path ("Audios/SE_Button"). A clip is a handle:
// what it knows is read from the file's header when it is loaded; the samples are decoded by the
// audio backend when the clip is first played (as an effect, or streamed as music).

#include <filesystem>
#include <memory>
#include <string>

namespace murkwell {

class AudioClip {
 public:
  AudioClip(std::string name, std::string resourcePath, std::filesystem::path file, double length,
            int frequency, int channels)
      : name_(std::move(name)),
        resourcePath_(std::move(resourcePath)),
        file_(std::move(file)),
        length_(length),
        frequency_(frequency),
        channels_(channels) {}

  // The last part of the resource path: "SE_Button".
  const std::string& name() const { return name_; }
  const std::string& resourcePath() const { return resourcePath_; }
  const std::filesystem::path& file() const { return file_; }
  // Seconds at pitch 1.
  double length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }

 private:
  std::string name_;
  std::string resourcePath_;
  std::filesystem::path file_;
  double length_;
  int frequency_;
  int channels_;
};

}  // namespace murkwell
