#pragma once
// Choosing the backends of audio and the device services, once, at the start of a run.
//
//   InstallHeadlessServices(engine)   tests and --headless: the headless audio and device
//                                     backends, the trace kept in memory (Trace::Recorded), and
//                                     the engine's scene loads traced. Installing again starts
//                                     fresh (new backends, empty records, cleared clip cache).
//   InstallDesktopServices(engine)    the program with a window: SDL_mixer audio (falling back to
//                                     headless audio with a warning when no sound device opens),
//                                     controller rumble, SDL message boxes, xdg-open, interface
//                                     reachability, local analytics. Declared in
//                                     platform/sdl/audio/DesktopServices.h (library
//                                     murkwell_sdl_audio).
//
// Trace::Start(file) for --trace is separate and can come before or after either.

namespace murkwell {

class Engine;
class HeadlessAudio;
class HeadlessDevice;

struct HeadlessServices {
  HeadlessAudio& audio;
  HeadlessDevice& device;
};

// `keepTraceInMemory` false leaves in-memory recording alone (a long --headless run of the
// program has no test to read it; --trace writes the file either way).
HeadlessServices InstallHeadlessServices(Engine& engine, bool keepTraceInMemory = true);

// The headless device installed last by InstallHeadlessServices; null when other backends
// were installed since.
HeadlessDevice* InstalledHeadlessDevice();

}  // namespace murkwell
