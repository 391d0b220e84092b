#pragma once
// The process-wide audio: the backend that plays, and the clip cache by resource path.
//
//   auto clip = Audio::LoadClip("Audios/SE_Button");   // null (warned once) when missing
//   source.SetClip(clip); source.Play();
//
// Clips are looked up through FindAudioFile (AudioFile.h) as <root>/Audios/SE_Button.wav or .ogg.
// A clip that is missing or unreadable logs one warning naming the resource path (and the file
// and the fault, when there is a file) and loads as null every time after that. Main thread only.

#include <memory>
#include <string_view>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"

namespace murkwell {

class Audio {
 public:
  // The backend in use. When none was installed, a headless one is made on first use.
  static AudioBackend& Backend();
  // Installs a backend (the service installers call this); the clip cache is cleared.
  static void SetBackend(std::unique_ptr<AudioBackend> backend);

  static std::shared_ptr<const AudioClip> LoadClip(std::string_view resourcePath);
  // Forgets every cached clip and every warned-about path.
  static void ClearClips();
};

}  // namespace murkwell
