#pragma once
// SDL_mixer, opened at run time rather than by the program's loader. Debian's build of it needs
// thirteen libraries of its own (FluidSynth, GLib's object system, JACK, PulseAudio's, OpenMP,
// Berkeley DB, readline, ...) whose loading and start-up code cost a launch about 18 M
// instructions before `main`; opened on a thread while the window opens, they are off the way to
// the first frame.

#include <SDL_mixer.h>

#include <string>

namespace murkwell {

#define MURKWELL_MIXER_FUNCTIONS(X)                                                                \
  X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) X(LoadWAV)          \
  X(LoadMUS) X(FreeChunk) X(FreeMusic) X(PlayChannel) X(PlayMusic) X(HaltChannel) X(HaltMusic)    \
  X(Pause) X(PauseMusic) X(Resume) X(ResumeMusic) X(Volume) X(VolumeMusic) X(Playing)             \
  X(PlayingMusic) X(Paused) X(PausedMusic)

struct MixerLibrary {
#define MURKWELL_MIXER_POINTER(name) decltype(&Mix_##name) name = nullptr;
  MURKWELL_MIXER_FUNCTIONS(MURKWELL_MIXER_POINTER)
#undef MURKWELL_MIXER_POINTER

  // Starts opening the library on a thread of its own; later calls do nothing.
  static void Preload();
  // The library, once opened (waiting for a Preload under way); null when it can't be opened or
  // lacks a function, with the reason in `error`.
  static const MixerLibrary* Get(std::string& error);
};

}  // namespace murkwell
