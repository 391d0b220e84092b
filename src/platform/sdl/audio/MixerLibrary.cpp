#include "platform/sdl/audio/MixerLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <future>
#include <mutex>

namespace murkwell {
namespace {

#ifdef __EMSCRIPTEN__
// The page links its mixer in (and has no threads): the table takes the linked functions.
MixerLibrary Linked() {
  MixerLibrary library;
#define MURKWELL_MIXER_LINKED(name) library.name = &Mix_##name;
  MURKWELL_MIXER_FUNCTIONS(MURKWELL_MIXER_LINKED)
#undef MURKWELL_MIXER_LINKED
  return library;
}

}  // namespace

void MixerLibrary::Preload() {}

const MixerLibrary* MixerLibrary::Get(std::string&) {
  static const MixerLibrary library = Linked();
  return &library;
}

}  // namespace murkwell
#else

struct Opened {
  MixerLibrary library;
  bool ok = false;
  std::string error;
};

Opened Open() {
  Opened o;
  // Never closed: the mixer's own threads and the program's last calls may still run on it.
  void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    o.error = why ? why : "libSDL2_mixer-2.0.so.0 cannot be opened";
    return o;
  }
#define MURKWELL_MIXER_LOOKUP(name)                                                      \
  o.library.name = reinterpret_cast<decltype(&Mix_##name)>(dlsym(handle, "Mix_" #name)); \
  if (!o.library.name) {                                                                 \
    o.error = "libSDL2_mixer-2.0.so.0 has no Mix_" #name;                                \
    return o;                                                                            \
  }
  MURKWELL_MIXER_FUNCTIONS(MURKWELL_MIXER_LOOKUP)
#undef MURKWELL_MIXER_LOOKUP
  o.ok = true;
  return o;
}

std::mutex gMutex;
std::shared_future<Opened> gOpened;

std::shared_future<Opened> Start() {
  std::lock_guard lock(gMutex);
  if (!gOpened.valid()) gOpened = std::async(std::launch::async, Open).share();
  return gOpened;
}

}  // namespace

void MixerLibrary::Preload() { Start(); }

const MixerLibrary* MixerLibrary::Get(std::string& error) {
  const Opened& o = Start().get();
  if (!o.ok) {
    error = o.error;
    return nullptr;
  }
  return &o.library;
}

}  // namespace murkwell
#endif
