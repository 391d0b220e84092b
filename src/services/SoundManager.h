#pragma once
// All of the game's audio: one music track at a time and short effects on a fixed pool of 15
// players. The music and sound switches persist in the settings store ("key_music",
// "key_sound"; missing reads as on). Persistent: created on first use, never destroyed.

#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/audio/AudioSource.h"

namespace murkwell {

class SoundManager : public ComponentOf<SoundManager, Singleton<SoundManager>> {
 public:
  static constexpr const char* kTypeName = "SoundManager";

  Ref<AudioSource> efxSource;    // the extra player of RandomizeSfx
  Ref<MusicPlayer> musicSource;  // the music
  float lowPitchRange = 0.95f;
  float highPitchRange = 1.05f;
  std::string KEY_SOUND = "key_sound";
  std::string KEY_MUSIC = "key_music";
  std::string PlayingMusicName;

  bool canPlayMusic() const;
  bool canPlaySound() const;
  // Store the switch and save at once; they neither start nor stop anything.
  void setCanPlayMusic(bool value);
  void setCanPlaySound(bool value);

  void PlayMusic(const std::string& name);
  void stopMusic();
  void PauseMusic();
  void ResumeMusic();
  void PauseMusic(bool value);
  bool IsPausedMusic() const;
  void SetVolumeMusic(float volume);  // only while the music switch is on
  void SetMusicVolume(float value);   // whatever the switch says

  void PlaySound(const std::string& name, bool isLoop = false);
  void StopSound(const std::string& name);  // every effect whose clip name contains `name`
  void StopAllSounds();
  void RandomizeSfx(const std::vector<std::shared_ptr<const AudioClip>>& clips);

  const std::vector<Ref<AudioSource>>& Pool() const { return _audioSourceList; }

  void Awake() override;
  void Start() override;

 private:
  static std::shared_ptr<const AudioClip> Load(const std::string& name);
  std::vector<Ref<AudioSource>> _audioSourceList;
  int _audioSourceNum = 15;
};

}  // namespace murkwell
