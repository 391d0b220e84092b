#pragma once
// What plays sound: the SDL_mixer backend on the desktop, the headless one in tests and
// --headless runs. Players (AudioSource, MusicPlayer) talk to the backend through Audio.
//
// A play makes a voice, named by a VoiceId that is never reused. A voice ends when stopped, when
// a non-looping clip runs out, or when the backend needs its channel; asking about an ended voice
// answers "not playing" and controlling it does nothing.
// Effects may overlap (one voice each). Music is one streamed track at a time: a new music voice
// ends the previous one.

#include <cstdint>

namespace murkwell {

class AudioClip;

using VoiceId = std::uint64_t;
constexpr VoiceId kNoVoice = 0;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // kNoVoice when the clip can't be played (unreadable samples, no free channel). Volume 0..1;
  // pitch > 0 scales speed and frequency together.
  virtual VoiceId PlayEffect(const AudioClip& clip, bool loop, float volume, float pitch) = 0;
  virtual VoiceId PlayMusic(const AudioClip& clip, bool loop, float volume) = 0;

  virtual void Stop(VoiceId voice) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  // Sounding now: false once ended, and while paused.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual bool IsPaused(VoiceId voice) const = 0;
};

// A fresh voice id, unique across every backend of the run (a player may still hold an id from
// a backend that was replaced).
VoiceId NextVoiceId();

}  // namespace murkwell
