/*
 * Holds the single audio state of the process: the installed backend and a cache of clips by
 * resource path. LoadClip answers from the cache, or else finds the file, probes its header and
 * stores the result, null included. Backend makes a headless backend when none is installed, and
 * voice ids come from a separate counter that a change of backend does not reset.
 */
#include "platform/audio/Audio.h"

#include <atomic>
#include <map>
#include <string>

#include "platform/Log.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/HeadlessAudio.h"
#include "platform/data/AssetPaths.h"

namespace murkwell {
namespace {

struct AudioState {
  std::unique_ptr<AudioBackend> backend;
  std::uint64_t rootsVersion = 0;  // the resource roots the cached clips were found under
  // Null entries are paths already found missing or unreadable (and warned about).
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
};

AudioState& State() {
  static AudioState state;
  return state;
}

std::string LastPart(std::string_view path) {
  auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Starts at 1 because 0 is kNoVoice.
std::atomic<VoiceId> g_nextVoice{1};

}  // namespace

VoiceId NextVoiceId() { return g_nextVoice.fetch_add(1, std::memory_order_relaxed); }

AudioBackend& Audio::Backend() {
  AudioState& s = State();
  if (!s.backend) s.backend = std::make_unique<HeadlessAudio>();
  return *s.backend;
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  AudioState& s = State();
  s.clips.clear();
  s.backend = std::move(backend);
}

std::shared_ptr<const AudioClip> Audio::LoadClip(std::string_view resourcePath) {
  AudioState& s = State();
  // A change of roots may lead the same path to another file, so found clips and remembered misses
  // are both dropped.
  if (s.rootsVersion != AssetRootsVersion()) {
    s.clips.clear();
    s.rootsVersion = AssetRootsVersion();
  }
  if (auto it = s.clips.find(resourcePath); it != s.clips.end()) return it->second;

  std::shared_ptr<const AudioClip> clip;
  std::string key(resourcePath);
  AudioFileLookup found = FindAudioFile(resourcePath);
  if (found.file) {
    std::string problem;
    if (auto info = ProbeAudioFile(*found.file, problem))
      clip = std::make_shared<AudioClip>(LastPart(resourcePath), key, *found.file, info->length, info->frequency,
                                         info->channels);
    else
      Log::Warning("sound \"" + key + "\": " + DisplayPath(*found.file) + " " + problem + "; it plays nothing");
  } else {
    Log::Warning("sound \"" + key + "\" " + found.problem + "; it plays nothing");
  }
  // A null clip is stored too, so the next request returns at the lookup above without a second
  // warning.
  s.clips.emplace(std::move(key), clip);
  return clip;
}

// Players that hold a clip keep it alive through their shared pointer.
void Audio::ClearClips() { State().clips.clear(); }

}  // namespace murkwell
