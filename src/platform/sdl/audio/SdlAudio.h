#pragma once
// The desktop audio backend: SDL_mixer. Effects are decoded whole into chunks on their first
// play and kept; each effect voice gets a mixer channel (48 of them; a play with none free is
// dropped). Music is streamed, one track at a time.
//
// SDL_mixer has no pitch control: a clip played at another pitch is resampled once per pitch
// (rounded to hundredths) and the resampled chunk is kept next to the original.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace murkwell {

class SdlAudio final : public AudioBackend {
 public:
  // Opens the sound device. Null, after a warning naming SDL's reason, when there is none.
  static std::unique_ptr<SdlAudio> Open();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  VoiceId PlayEffect(const AudioClip& clip, bool loop, float volume, float pitch) override;
  VoiceId PlayMusic(const AudioClip& clip, bool loop, float volume) override;
  void Stop(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  bool IsPaused(VoiceId voice) const override;

 private:
  SdlAudio(int frequency, int channels);
  Mix_Chunk* Chunk(const AudioClip& clip, int pitchHundredths);
  Mix_Chunk* Resampled(const Mix_Chunk& original, int pitchHundredths) const;
  Mix_Music* Music(const AudioClip& clip);
  int ChannelOf(VoiceId voice) const;  // -1 when the voice no longer owns a channel
  void WarnOnce(const std::string& file, const std::string& text);

  int frequency_;
  int channels_;
  std::vector<VoiceId> channelVoice_;  // the voice that last took each channel
  std::map<std::pair<std::string, int>, Mix_Chunk*> chunks_;  // by file and pitch in hundredths
  std::map<std::string, Mix_Music*> music_;
  VoiceId musicVoice_ = kNoVoice;
  std::set<std::string> warned_;
};

}  // namespace murkwell
