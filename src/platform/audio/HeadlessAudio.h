#pragma once
// The audio backend of tests and --headless runs: plays nothing, keeps time. A voice sounds for
// the clip's length divided by its pitch, counted in the engine's real time (frames x frame time
// in a fixed-frame run; the game's time scale does not slow sound down), less the time it spent
// paused. Every play is kept in plays().

#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace murkwell {

class HeadlessAudio final : public AudioBackend {
 public:
  struct Play {
    std::string name;  // the clip's name
    bool loop = false;
    bool music = false;
    double time = 0;   // real seconds since the start of the run
    int frame = 0;
  };

  VoiceId PlayEffect(const AudioClip& clip, bool loop, float volume, float pitch) override;
  VoiceId PlayMusic(const AudioClip& clip, bool loop, float volume) override;
  void Stop(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  bool IsPaused(VoiceId voice) const override;

  const std::vector<Play>& plays() const { return plays_; }
  float volume(VoiceId voice) const;  // 0 for an ended voice

 private:
  struct Voice {
    double length;     // seconds of real time at its pitch
    bool loop;
    bool music;
    float volume;
    double started;
    double pausedAt;   // < 0 while not paused
    double pausedFor;  // total seconds spent paused before the current pause
  };
  VoiceId Start(const AudioClip& clip, bool loop, bool music, float volume, float pitch);
  const Voice* Live(VoiceId voice) const;
  Voice* Live(VoiceId voice);

  std::map<VoiceId, Voice> voices_;
  VoiceId music_ = kNoVoice;
  std::vector<Play> plays_;
};

}  // namespace murkwell
