/*
 * Plays effects and music through the SDL_mixer function table. Open starts the library, the audio
 * subsystem and the device in that order, and the destructor takes them down again. A play call
 * fetches the decoded sound from a cache, decoding it on first use, starts it and returns a fresh
 * voice id. The control calls turn that id back into a mixer channel or the music track; an id
 * whose channel has since been taken by another voice matches nothing, and the call has no effect.
 */
#include "platform/sdl/audio/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/sdl/audio/MixerLibrary.h"

namespace murkwell {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kMixerChannels = 48;

// The mixer's functions; set by the first Open that found the library, before any SdlAudio is made.
const MixerLibrary* mix = nullptr;

// Clamps first, then scales to SDL_mixer's 0..128: 0.5 becomes 64, and 1.7 becomes 128.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open() {
  std::string missing;
  const MixerLibrary* library = MixerLibrary::Get(missing);
  if (!library) {
    Log::Warning("audio: SDL_mixer cannot be loaded (" + missing + "); playing silently");
    return nullptr;
  }
  mix = library;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
    return nullptr;
  }
  // Ogg Vorbis for the music; WAV needs no decoder library.
  mix->Init(MIX_INIT_OGG);
  if (mix->OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
    // Mix_GetError is SDL_GetError under another name, so it needs no entry in the function table.
    // The message is read before the shutdown calls below can overwrite it.
    Log::Warning(std::string("audio: the sound device cannot be opened (") + Mix_GetError() + "); playing silently");
    mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // The device may run at another rate or channel count than asked for. LoadWAV converts to the
  // real format, so Resampled must size its frames by the channel count read back here.
  int frequency = kFrequency, channels = kChannels;
  Uint16 format = 0;
  mix->QuerySpec(&frequency, &format, &channels);
  mix->AllocateChannels(kMixerChannels);
  return std::unique_ptr<SdlAudio>(new SdlAudio(frequency, channels));
}

// One slot for each channel allocated in Open, so a mixer channel number indexes channelVoice_
// directly.
SdlAudio::SdlAudio(int frequency, int channels)
    : frequency_(frequency), channels_(channels), channelVoice_(kMixerChannels, kNoVoice) {}

SdlAudio::~SdlAudio() {
  // Playback stops before the buffers it reads are freed, and they are freed while the device is
  // still open.
  mix->HaltChannel(-1);
  mix->HaltMusic();
  for (auto& [key, chunk] : chunks_) mix->FreeChunk(chunk);
  for (auto& [file, music] : music_) mix->FreeMusic(music);
  mix->CloseAudio();
  mix->Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::WarnOnce(const std::string& file, const std::string& text) {
  // insert reports true only for a file not yet in the set, so a broken file played repeatedly
  // logs one line.
  if (warned_.insert(file).second) Log::Warning(text);
}

// --- decoding ---------------------------------------------------------------------------------

Mix_Chunk* SdlAudio::Chunk(const AudioClip& clip, int pitchHundredths) {
  std::string file = clip.file().string();
  if (auto it = chunks_.find({file, pitchHundredths}); it != chunks_.end()) return it->second;

  // Every other pitch is made from the chunk at 100. A first play at 150 stores two entries, 100
  // and 150; a later one at 80 adds only its own resampled copy.
  Mix_Chunk* original = nullptr;
  if (auto it = chunks_.find({file, 100}); it != chunks_.end()) {
    original = it->second;
  } else {
    original = mix->LoadWAV(file.c_str());
    if (!original) {
      WarnOnce(file, "sound \"" + clip.resourcePath() + "\": " + file + " cannot be decoded (" + Mix_GetError() +
                         "); it plays nothing");
      // The failure is not cached, so the next play tries the file again; only the warning is held
      // back.
      return nullptr;
    }
    chunks_[{file, 100}] = original;
  }
  if (pitchHundredths == 100) return original;
  Mix_Chunk* shifted = Resampled(*original, pitchHundredths);
  chunks_[{file, pitchHundredths}] = shifted;
  return shifted;
}

// Linear interpolation over the device's 16-bit frames: pitch p reads the original p times as
// fast, so the result is 1/p as long.
Mix_Chunk* SdlAudio::Resampled(const Mix_Chunk& original, int pitchHundredths) const {
  const int frameBytes = channels_ * static_cast<int>(sizeof(Sint16));
  const auto* in = reinterpret_cast<const Sint16*>(original.abuf);
  const std::size_t inFrames = original.alen / frameBytes;
  const double step = pitchHundredths / 100.0;
  // 1000 frames at pitch 200 give 500, at pitch 50 they give 2000. At least one frame is made, so
  // an empty original yields a single silent frame.
  const std::size_t outFrames = std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(inFrames / step)));

  // Both blocks come from SDL_malloc because Mix_FreeChunk releases them with SDL's own allocator.
  auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
  chunk->allocated = 1;  // Mix_FreeChunk releases the buffer
  chunk->alen = static_cast<Uint32>(outFrames * frameBytes);
  chunk->abuf = static_cast<Uint8*>(SDL_malloc(chunk->alen));
  chunk->volume = original.volume;
  auto* out = reinterpret_cast<Sint16*>(chunk->abuf);
  for (std::size_t f = 0; f < outFrames; ++f) {
    // With step 1.5, output frame 1 lies at 1.5: halfway between input frames 1 and 2, so samples
    // 100 and 200 give 150.
    double position = f * step;
    std::size_t i = static_cast<std::size_t>(position);
    double frac = position - i;
    // Both indexes stop at the last input frame. Four frames at step 0.5 make eight; the last lies
    // at 3.5, where i and j are both 3 and the sample is simply repeated.
    std::size_t j = std::min(i + 1, inFrames ? inFrames - 1 : 0);
    i = std::min(i, inFrames ? inFrames - 1 : 0);
    for (int c = 0; c < channels_; ++c) {
      double a = inFrames ? in[i * channels_ + c] : 0;
      double b = inFrames ? in[j * channels_ + c] : 0;
      out[f * channels_ + c] = static_cast<Sint16>(std::lround(a + (b - a) * frac));
    }
  }
  return chunk;
}

Mix_Music* SdlAudio::Music(const AudioClip& clip) {
  std::string file = clip.file().string();
  if (auto it = music_.find(file); it != music_.end()) return it->second;
  Mix_Music* music = mix->LoadMUS(file.c_str());
  if (!music) {
    WarnOnce(file, "music \"" + clip.resourcePath() + "\": " + file + " cannot be decoded (" + Mix_GetError() +
                       "); it plays nothing");
    return nullptr;
  }
  music_[file] = music;
  return music;
}

// --- effects ----------------------------------------------------------------------------------

VoiceId SdlAudio::PlayEffect(const AudioClip& clip, bool loop, float volume, float pitch) {
  // Rounding bounds the number of cached copies: 1.004 becomes 100 and uses the original. Zero and
  // negative pitches become 1, and the top is 1000, ten times as fast.
  int hundredths = std::clamp(static_cast<int>(std::lround(pitch * 100)), 1, 1000);
  Mix_Chunk* chunk = Chunk(clip, hundredths);
  if (!chunk) return kNoVoice;
  // Channel -1 asks for any free one. The last argument counts repeats after the first play: 0
  // plays once, -1 loops without end.
  int channel = mix->PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= static_cast<int>(channelVoice_.size())) return kNoVoice;  // all busy
  mix->Volume(channel, MixVolume(volume));
  VoiceId voice = NextVoiceId();
  // Overwriting the slot is what retires the id of the voice that used this channel before.
  channelVoice_[channel] = voice;
  return voice;
}

// A slot is not cleared when its sound ends by itself, so a channel found here may be silent;
// IsPlaying and IsPaused ask the mixer as well.
int SdlAudio::ChannelOf(VoiceId voice) const {
  if (voice == kNoVoice) return -1;
  auto it = std::find(channelVoice_.begin(), channelVoice_.end(), voice);
  return it == channelVoice_.end() ? -1 : static_cast<int>(it - channelVoice_.begin());
}

// --- music --------------------------------------------------------------------------------------

VoiceId SdlAudio::PlayMusic(const AudioClip& clip, bool loop, float volume) {
  Mix_Music* music = Music(clip);
  if (!music) return kNoVoice;
  // The new track is already loaded, so a file that cannot be decoded leaves the old one playing.
  // From here the old voice is gone, even if the new track fails to start.
  mix->HaltMusic();
  musicVoice_ = kNoVoice;
  mix->VolumeMusic(MixVolume(volume));
  // PlayMusic counts plays where PlayChannel counts repeats, so playing once is 1 here.
  if (mix->PlayMusic(music, loop ? -1 : 1) != 0) {
    Log::Warning("music \"" + clip.resourcePath() + "\" cannot be played (" + Mix_GetError() + ")");
    return kNoVoice;
  }
  musicVoice_ = NextVoiceId();
  return musicVoice_;
}

// --- control ------------------------------------------------------------------------------------

void SdlAudio::Stop(VoiceId voice) {
  // musicVoice_ is also kNoVoice while no music is owned, so without this test an empty id would
  // count as the music voice.
  if (voice == kNoVoice) return;
  if (voice == musicVoice_) {
    mix->HaltMusic();
    musicVoice_ = kNoVoice;
  } else if (int channel = ChannelOf(voice); channel >= 0) {
    mix->HaltChannel(channel);
    channelVoice_[channel] = kNoVoice;
  }
}

void SdlAudio::Pause(VoiceId voice) {
  if (voice != kNoVoice && voice == musicVoice_)
    mix->PauseMusic();
  else if (int channel = ChannelOf(voice); channel >= 0)
    mix->Pause(channel);
}

void SdlAudio::Resume(VoiceId voice) {
  if (voice != kNoVoice && voice == musicVoice_)
    mix->ResumeMusic();
  else if (int channel = ChannelOf(voice); channel >= 0)
    mix->Resume(channel);
}

void SdlAudio::SetVolume(VoiceId voice, float volume) {
  if (voice != kNoVoice && voice == musicVoice_)
    mix->VolumeMusic(MixVolume(volume));
  else if (int channel = ChannelOf(voice); channel >= 0)
    mix->Volume(channel, MixVolume(volume));
}

bool SdlAudio::IsPlaying(VoiceId voice) const {
  // SDL_mixer still reports paused sounds as playing, so both states have to be asked for.
  if (voice != kNoVoice && voice == musicVoice_) return mix->PlayingMusic() && !mix->PausedMusic();
  int channel = ChannelOf(voice);
  return channel >= 0 && mix->Playing(channel) && !mix->Paused(channel);
}

bool SdlAudio::IsPaused(VoiceId voice) const {
  if (voice != kNoVoice && voice == musicVoice_) return mix->PlayingMusic() && mix->PausedMusic();
  int channel = ChannelOf(voice);
  return channel >= 0 && mix->Playing(channel) && mix->Paused(channel);
}

}  // namespace murkwell
