#pragma once
// Audio players as components.
//
//   AudioSource   plays effects: a clip with loop, volume and pitch; Play restarts it from the
//                 start, PlayOneShot layers extra copies that run out on their own.
//   MusicPlayer   streams one music track at a time (a new track on any music player ends the
//                 one before); loops by default.
//
// Both: Play, Stop, Pause, Resume; isPlaying() is true while sound comes out (false once a
// non-looping clip has run out, and while paused); isPaused(). Volume is 0..1 and applies at once;
// loop and pitch (0.1..3) apply from the next Play. A player without a clip plays nothing.
// Sound goes on while the game's time scale is 0 (pause menus pause music themselves).
// Disabling or destroying a player stops it. A copy (Instantiate) copies the settings, not the
// sound.
//
// Authored fields: clip (a resource path, "Audios/SE_Button"), loop, volume, pitch, playOnAwake
// (plays the clip when the player becomes active and enabled).
//
// What the players start and stop is traced (Trace.h): an effect started ("sound": name, loop), a
// sounding effect stopped ("sound": name, stop), music started, stopped, paused and resumed.

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"

namespace murkwell {

class AudioPlayer : public Component {
 public:
  AudioPlayer() = default;
  AudioPlayer(const AudioPlayer& other);
  ~AudioPlayer() override;

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  // Giving a different clip stops what is sounding.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float volume() const { return volume_; }
  void SetVolume(float volume);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void Pause();
  virtual void Resume();
  virtual bool isPlaying() const;
  bool isPaused() const;

  void DeclareFields(FieldVisitor& fields) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // The voice of the last Play, emptied (not copied) when the component is copied.
  struct Voice {
    Voice() = default;
    Voice(const Voice&) {}
    Voice& operator=(const Voice&) { return *this; }
    VoiceId id = kNoVoice;
  };
  // Stops the main voice without tracing; true when it was sounding or paused.
  bool StopMain();
  // Stops everything without tracing (disable, destroy).
  virtual void Silence() { StopMain(); }

  std::shared_ptr<const AudioClip> clip_;
  ResourcePath clipPath_;
  bool loop_ = false;
  float volume_ = 1.0f;
  bool playOnAwake_ = true;
  Voice main_;
};

class AudioSource final : public ComponentOf<AudioSource, AudioPlayer> {
 public:
  static constexpr const char* kTypeName = "AudioSource";

  AudioSource() = default;
  AudioSource(const AudioSource& other);

  float pitch() const { return pitch_; }
  void SetPitch(float pitch);

  void Play() override;
  // Stops the clip and every one-shot; each that was sounding is traced as stopped.
  void Stop() override;
  void Pause() override;
  void Resume() override;
  // Plays `clip` once more on top of whatever sounds, at volume() x volumeScale and this pitch.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  // True while the clip or any one-shot sounds.
  bool isPlaying() const override;

  void DeclareFields(FieldVisitor& fields) override;

 private:
  struct OneShot {
    VoiceId id;
    std::string name;
  };
  void Silence() override;
  float pitch_ = 1.0f;
  std::vector<OneShot> oneShots_;
};

class MusicPlayer final : public ComponentOf<MusicPlayer, AudioPlayer> {
 public:
  static constexpr const char* kTypeName = "MusicPlayer";

  MusicPlayer() { loop_ = true; }
  MusicPlayer(const MusicPlayer&) = default;

  void Play() override;
  void Stop() override;
  void Pause() override;
  void Resume() override;
};

}  // namespace murkwell
