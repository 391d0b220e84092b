/*
 * Turns component settings into backend voices: one main voice per player, plus a list of
 * one-shots for AudioSource. Awake loads the authored clip, OnEnable may play it, and OnDisable
 * and OnDestroy silence the player. Voices are held only by id, so a player asks the backend
 * whether one still sounds. Stop writes a trace for what was sounding, while Silence ends the same
 * voices without one.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/Trace.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/Audio.h"

namespace murkwell {
namespace {

constexpr float kMinPitch = 0.1f;
constexpr float kMaxPitch = 3.0f;

}  // namespace

MURKWELL_REGISTER_COMPONENT(AudioSource);
MURKWELL_REGISTER_COMPONENT(MusicPlayer);

// --- the shared player ------------------------------------------------------------------

AudioPlayer::AudioPlayer(const AudioPlayer& other)
    : Component(other),
      clip_(other.clip_),
      clipPath_(other.clipPath_),
      loop_(other.loop_),
      volume_(other.volume_),
      playOnAwake_(other.playOnAwake_) {}

AudioPlayer::~AudioPlayer() {
  // Calls the backend directly because a virtual call to Silence would no longer reach a derived
  // class from here.
  if (main_.id != kNoVoice) Audio::Backend().Stop(main_.id);
}

void AudioPlayer::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == clip_) return;
  StopMain();
  clip_ = std::move(clip);
  // Keeps the authored path in step with the clip; a null clip leaves it empty.
  clipPath_.path = clip_ ? clip_->resourcePath() : std::string();
}

void AudioPlayer::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (main_.id != kNoVoice) Audio::Backend().SetVolume(main_.id, volume_);
}

bool AudioPlayer::StopMain() {
  if (main_.id == kNoVoice) return false;
  AudioBackend& backend = Audio::Backend();
  // Asked before stopping, since an ended voice answers no to both. A clip that has run out gives
  // false, so Stop writes no trace for it.
  bool sounding = backend.IsPlaying(main_.id) || backend.IsPaused(main_.id);
  backend.Stop(main_.id);
  main_.id = kNoVoice;
  return sounding;
}

void AudioPlayer::Pause() {
  if (main_.id != kNoVoice) Audio::Backend().Pause(main_.id);
}

void AudioPlayer::Resume() {
  if (main_.id != kNoVoice) Audio::Backend().Resume(main_.id);
}

bool AudioPlayer::isPlaying() const { return main_.id != kNoVoice && Audio::Backend().IsPlaying(main_.id); }

bool AudioPlayer::isPaused() const { return main_.id != kNoVoice && Audio::Backend().IsPaused(main_.id); }

void AudioPlayer::DeclareFields(FieldVisitor& f) {
  f.Field("clip", clipPath_);
  f.Field("loop", loop_);
  f.Field("volume", volume_);
  f.Field("playOnAwake", playOnAwake_);
}

void AudioPlayer::Awake() {
  // Authored values arrive through DeclareFields and skip SetVolume's clamp, so 1.5 becomes 1
  // here. A clip already set wins over the path.
  volume_ = std::clamp(volume_, 0.0f, 1.0f);
  if (!clip_ && !clipPath_.empty()) clip_ = Audio::LoadClip(clipPath_.path);
}

void AudioPlayer::OnEnable() {
  // Relies on Awake having loaded the clip. With playOnAwake set, each enabling plays it again
  // from the start.
  if (playOnAwake_ && clip_) Play();
}

void AudioPlayer::OnDisable() { Silence(); }

void AudioPlayer::OnDestroy() { Silence(); }

// --- effects ------------------------------------------------------------------------------

AudioSource::AudioSource(const AudioSource& other) : ComponentOf(other), pitch_(other.pitch_) {}

void AudioSource::SetPitch(float pitch) { pitch_ = std::clamp(pitch, kMinPitch, kMaxPitch); }

void AudioSource::Play() {
  StopMain();
  if (!clip_) return;
  // The pitch is clamped again because an authored one skips SetPitch; 5 plays as 3.
  main_.id = Audio::Backend().PlayEffect(*clip_, loop_, volume_, std::clamp(pitch_, kMinPitch, kMaxPitch));
  if (main_.id != kNoVoice) Trace::Write("sound", {{"name", clip_->name()}, {"loop", loop_}});
}

void AudioSource::Stop() {
  std::string mainName = clip_ ? clip_->name() : std::string();
  if (StopMain()) Trace::Write("sound", {{"name", mainName}, {"stop", true}});
  AudioBackend& backend = Audio::Backend();
  for (const OneShot& shot : oneShots_) {
    if (backend.IsPlaying(shot.id) || backend.IsPaused(shot.id))
      Trace::Write("sound", {{"name", shot.name}, {"stop", true}});
    backend.Stop(shot.id);
  }
  oneShots_.clear();
}

void AudioSource::Silence() {
  StopMain();
  for (const OneShot& shot : oneShots_) Audio::Backend().Stop(shot.id);
  oneShots_.clear();
}

void AudioSource::Pause() {
  AudioPlayer::Pause();
  for (const OneShot& shot : oneShots_) Audio::Backend().Pause(shot.id);
}

void AudioSource::Resume() {
  AudioPlayer::Resume();
  for (const OneShot& shot : oneShots_) Audio::Backend().Resume(shot.id);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) return;
  AudioBackend& backend = Audio::Backend();
  // Drops the one-shots that have run out, so they do not pile up from call to call. Paused ones
  // also answer false to IsPlaying, and must stay for Resume to reach them.
  std::erase_if(oneShots_, [&](const OneShot& shot) { return !backend.IsPlaying(shot.id) && !backend.IsPaused(shot.id); });
  VoiceId id = backend.PlayEffect(*clip, false, std::clamp(volume_ * volumeScale, 0.0f, 1.0f),
                                  std::clamp(pitch_, kMinPitch, kMaxPitch));
  if (id == kNoVoice) return;
  oneShots_.push_back({id, clip->name()});
  Trace::Write("sound", {{"name", clip->name()}, {"loop", false}});
}

bool AudioSource::isPlaying() const {
  if (AudioPlayer::isPlaying()) return true;
  AudioBackend& backend = Audio::Backend();
  return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return backend.IsPlaying(s.id); });
}

void AudioSource::DeclareFields(FieldVisitor& f) {
  AudioPlayer::DeclareFields(f);
  f.Field("pitch", pitch_);
}

// --- music ----------------------------------------------------------------------------------

void MusicPlayer::Play() {
  StopMain();
  if (!clip_) return;
  main_.id = Audio::Backend().PlayMusic(*clip_, loop_, volume_);
  if (main_.id != kNoVoice) Trace::Write("music", {{"name", clip_->name()}});
}

void MusicPlayer::Stop() {
  // Music that ran out, or was ended by another player's track, is no longer sounding, so nothing
  // is traced.
  if (StopMain()) Trace::Write("music", {{"stop", true}});
}

void MusicPlayer::Pause() {
  // Only sounding music is paused, so a second call adds no second trace.
  if (!isPlaying()) return;
  AudioPlayer::Pause();
  Trace::Write("music", {{"pause", true}});
}

void MusicPlayer::Resume() {
  if (!isPaused()) return;
  AudioPlayer::Resume();
  Trace::Write("music", {{"resume", true}});
}

}  // namespace murkwell
