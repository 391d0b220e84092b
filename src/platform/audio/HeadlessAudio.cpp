/*
 * Plays no sound: a voice is a table entry whose state is worked out from clock readings when
 * someone asks, so nothing has to tick. Both play calls go through Start, which stores the voice
 * and records the play. Pausing, resuming, volume and the queries go through Live, which treats a
 * voice as gone once its length is used up, even while its entry is still in the table.
 */
#include "platform/audio/HeadlessAudio.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/audio/AudioClip.h"

namespace murkwell {
namespace {

double Now() { return Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0.0; }
int Frame() { return Engine::HasCurrent() ? Engine::Current().time().frameCount : 0; }

// Below this many seconds a remaining length counts as used up (frame times are floats).
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

VoiceId HeadlessAudio::Start(const AudioClip& clip, bool loop, bool music, float volume, float pitch) {
  // Ended voices are dropped here, so the table stays as small as what is sounding.
  std::erase_if(voices_, [this](const auto& entry) { return Live(entry.first) == nullptr; });
  VoiceId id = NextVoiceId();
  double now = Now();
  // The floor of 0.01 keeps a zero or negative pitch out of the division: a 2 s clip lasts 1 s at
  // pitch 2 and 200 s at pitch 0.
  voices_.emplace(id, Voice{clip.length() / std::max(pitch, 0.01f), loop, music, std::clamp(volume, 0.0f, 1.0f),
                            now, -1.0, 0.0});
  plays_.push_back(Play{clip.name(), loop, music, now, Frame()});
  return id;
}

VoiceId HeadlessAudio::PlayEffect(const AudioClip& clip, bool loop, float volume, float pitch) {
  return Start(clip, loop, false, volume, pitch);
}

VoiceId HeadlessAudio::PlayMusic(const AudioClip& clip, bool loop, float volume) {
  // The old music goes before the new one starts, even if it is paused or looping, so there is one
  // music voice at most.
  voices_.erase(music_);
  music_ = Start(clip, loop, true, volume, 1.0f);
  return music_;
}

const HeadlessAudio::Voice* HeadlessAudio::Live(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return nullptr;
  const Voice& v = it->second;
  if (v.loop) return &v;
  // A paused voice is measured up to pausedAt, so it can't run out while paused. Started at 10,
  // paused at 12 and resumed at 15, it has pausedFor 3, and at 16 it has played 16 - 10 - 3 = 3 s.
  double end = v.pausedAt >= 0 ? v.pausedAt : Now();
  double played = end - v.started - v.pausedFor;
  return played + kTimeEpsilon < v.length ? &v : nullptr;
}

HeadlessAudio::Voice* HeadlessAudio::Live(VoiceId voice) {
  return const_cast<Voice*>(static_cast<const HeadlessAudio*>(this)->Live(voice));
}

void HeadlessAudio::Stop(VoiceId voice) {
  voices_.erase(voice);
  if (voice == music_) music_ = kNoVoice;
}

void HeadlessAudio::Pause(VoiceId voice) {
  if (Voice* v = Live(voice); v && v->pausedAt < 0) v->pausedAt = Now();
}

void HeadlessAudio::Resume(VoiceId voice) {
  if (Voice* v = Live(voice); v && v->pausedAt >= 0) {
    v->pausedFor += Now() - v->pausedAt;
    v->pausedAt = -1;
  }
}

void HeadlessAudio::SetVolume(VoiceId voice, float volume) {
  if (Voice* v = Live(voice)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

bool HeadlessAudio::IsPlaying(VoiceId voice) const {
  const Voice* v = Live(voice);
  return v && v->pausedAt < 0;
}

bool HeadlessAudio::IsPaused(VoiceId voice) const {
  const Voice* v = Live(voice);
  return v && v->pausedAt >= 0;
}

float HeadlessAudio::volume(VoiceId voice) const {
  const Voice* v = Live(voice);
  return v ? v->volume : 0.0f;
}

}  // namespace murkwell
