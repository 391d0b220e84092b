/*
 * Plays one looping music track and pooled sound effects, all through player components added to
 * the manager's own object. Awake makes the music player and the single effect player, and Start
 * fills the pool, so PlaySound has nothing to play on until Start has run. PlayMusic and PlaySound
 * read their stored switch at each call, so a change counts from the next request on, while
 * stopMusic, StopSound and StopAllSounds work whatever the switches say.
 */
#include "services/SoundManager.h"

#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/Audio.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(SoundManager);

namespace {
constexpr float kMaxMusicVolume = 0.75f;
constexpr const char* kAudioFolder = "Audios/";
}  // namespace

std::shared_ptr<const AudioClip> SoundManager::Load(const std::string& name) {
  return Audio::LoadClip(kAudioFolder + name);
}

void SoundManager::Awake() {
  efxSource = &gameObject().AddComponent<AudioSource>();
  efxSource->SetPlayOnAwake(false);
  musicSource = &gameObject().AddComponent<MusicPlayer>();
  musicSource->SetPlayOnAwake(false);
  PlayingMusicName = "";
}

void SoundManager::Start() {
  // The pool exists from the manager's first frame on. (Our audio needs no listener object.)
  for (int i = 0; i < _audioSourceNum; ++i) {
    auto& player = gameObject().AddComponent<AudioSource>();
    player.SetPlayOnAwake(false);
    player.SetVolume(1.0f);
    player.SetLoop(false);
    _audioSourceList.emplace_back(player);
  }
}

bool SoundManager::canPlayMusic() const { return SettingsStore::Current().GetInt(KEY_MUSIC, 1) != 0; }
bool SoundManager::canPlaySound() const { return SettingsStore::Current().GetInt(KEY_SOUND, 1) != 0; }

void SoundManager::setCanPlayMusic(bool value) {
  SettingsStore::Current().SetInt(KEY_MUSIC, value ? 1 : 0);
  SettingsStore::Current().Save();
}

void SoundManager::setCanPlaySound(bool value) {
  SettingsStore::Current().SetInt(KEY_SOUND, value ? 1 : 0);
  SettingsStore::Current().Save();
}

void SoundManager::PlayMusic(const std::string& name) {
  // Returning before the name is recorded leaves PlayingMusicName and the current track as they
  // were when the request is refused.
  if (!canPlayMusic() || !musicSource) return;
  PlayingMusicName = name;
  musicSource->Stop();
  musicSource->SetClip(Load(name));
  musicSource->SetLoop(true);
  // Keeps a level set earlier and only cuts it down to the limit: 0.3 stays 0.3, while 1.0 becomes
  // 0.75.
  musicSource->SetVolume(Clamp(musicSource->volume(), 0.0f, kMaxMusicVolume));
  musicSource->Play();
}

void SoundManager::stopMusic() {
  PlayingMusicName = "";
  if (musicSource) musicSource->Stop();
}

void SoundManager::PauseMusic() {
  if (canPlayMusic() && musicSource) musicSource->Pause();
}

void SoundManager::ResumeMusic() {
  if (canPlayMusic() && musicSource) musicSource->Resume();
}

void SoundManager::PauseMusic(bool value) {
  if (value) {
    PauseMusic();
  } else {
    ResumeMusic();
  }
}

// Worked out from the player itself, with no stored flag: a clip is set but is not playing.
bool SoundManager::IsPausedMusic() const { return musicSource && musicSource->clip() && !musicSource->isPlaying(); }

void SoundManager::SetVolumeMusic(float volume) {
  if (canPlayMusic()) SetMusicVolume(volume);
}

void SoundManager::SetMusicVolume(float value) {
  if (musicSource) musicSource->SetVolume(Clamp(value, 0.0f, kMaxMusicVolume));
}

void SoundManager::PlaySound(const std::string& name, bool isLoop) {
  if (!canPlaySound()) return;
  auto clip = Load(name);
  // The first idle player takes the effect. Loop and clip are set on each use because the player
  // may still carry those of an earlier effect.
  for (auto& player : _audioSourceList) {
    if (!player || player->isPlaying()) continue;
    player->SetLoop(isLoop);
    player->SetClip(clip);
    player->Play();
    return;
  }
  // Every player is busy: the effect is dropped.
}

void SoundManager::StopSound(const std::string& name) {
  for (auto& player : _audioSourceList) {
    if (!player || !player->isPlaying() || !player->clip()) continue;
    // An empty name is found in every clip name, so it stops each playing effect that has a clip.
    if (player->clip()->name().find(name) != std::string::npos) player->Stop();
  }
}

void SoundManager::StopAllSounds() {
  for (auto& player : _audioSourceList)
    if (player && player->isPlaying()) player->Stop();
}

void SoundManager::RandomizeSfx(const std::vector<std::shared_ptr<const AudioClip>>& clips) {
  if (clips.empty() || !efxSource) return;
  // The index must stay below the size, so three clips give 0, 1 or 2; the empty list has already
  // been turned away.
  int index = Random::Range(0, static_cast<int>(clips.size()));
  efxSource->SetPitch(Random::Range(lowPitchRange, highPitchRange));
  efxSource->SetClip(clips[index]);
  efxSource->Play();
}

}  // namespace murkwell
