#pragma once
// The desktop backends of audio and the device services (see platform/device/Services.h):
// SDL_mixer audio, or silent headless audio with a warning when no sound device opens; rumble
// on a game controller; SDL message boxes; xdg-open; reachability from the network interfaces;
// sharing by saving the screenshot; analytics kept in the settings database. Also hears the
// engine's scene loads for the trace. When `engine` goes, the SDL backends are closed and
// headless ones put back, so destroy the engine before shutting SDL down.

namespace murkwell {

class Engine;

void InstallDesktopServices(Engine& engine);

}  // namespace murkwell
