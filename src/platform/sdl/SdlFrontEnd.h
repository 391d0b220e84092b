#pragma once
// The desktop front end: an SDL2 window with its renderer, the events read into Input, and the
// render backend that draws into the window.
//
//   std::string error;
//   auto window = SdlWindow::Open({}, error);      // nullptr + error when there is no display
//   FrontEnd fe = InstallSdlFrontEnd(engine, *window);
//   while (!engine.quitRequested) {
//     window->PumpEvents(engine);
//     if (window->minimised()) { window->WaitWhileMinimised(); continue; }
//     engine.Step(dt);                            // the renderer draws and presents
//   }
//
// The window opens at the 1334 x 750 reference shape scaled down to fit the screen (or at the
// size asked for), can be resized, and toggles fullscreen on F11 and Alt+Enter.

#include <memory>
#include <string>

#include "platform/headless/HeadlessFrontEnd.h"

struct SDL_Window;
struct SDL_Renderer;

namespace murkwell {

class Engine;

class SdlWindow {
 public:
  struct Options {
    int width = 0, height = 0;  // 0: the reference shape scaled to fit the screen
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Murkwell";
  };

  // Opens the window; nullptr with `error` set when SDL's video can't start or no window opens.
  static std::unique_ptr<SdlWindow> Open(const Options& options, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Reads every waiting event: input goes to the engine's InputSystem, a close request sets
  // engine.quitRequested, size changes reach Screen.
  void PumpEvents(Engine& engine);
  bool minimised() const { return minimised_; }
  // Sleeps until an event comes (at most a tenth of a second); the loop stays paused meanwhile.
  void WaitWhileMinimised();
  void SetFullscreen(bool fullscreen);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  bool fullscreen() const { return fullscreen_; }
  // Whether presenting waits for the display (false: the loop paces itself).
  bool vsync() const { return vsync_; }
  const std::string& rendererName() const { return rendererName_; }

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  SdlWindow() = default;
  void UpdateScreenSize();
  int FingerSlot(long long sdlFinger, bool create);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool minimised_ = false;
  bool fullscreen_ = false;
  bool vsync_ = false;
  std::string rendererName_;
  std::vector<std::pair<long long, int>> fingers_;  // SDL finger id -> our fingerId (from 1)
};

// Adds the input module and a renderer drawing into `window` to `engine` (which owns them; the
// window must outlive the engine's last drawing).
FrontEnd InstallSdlFrontEnd(Engine& engine, SdlWindow& window);

}  // namespace murkwell
