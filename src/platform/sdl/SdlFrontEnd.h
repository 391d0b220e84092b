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
// size asked for) and can be resized; the engine asks it for fullscreen through WindowControl
// (F11 and Alt+Enter do, see Input.h). Game controllers are opened as they are plugged in (and
// those present at the start) and read through SDL's game controller layer: buttons and axes by
// their standard layout names, whatever the pad. Losing the focus or being minimised is told to
// Input as a focus loss.

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessFrontEnd.h"

struct SDL_Window;
struct SDL_Renderer;
struct _SDL_GameController;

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
  // engine.quitRequested, size changes reach Screen, pads plugged in are opened.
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
  void OpenController(int deviceIndex);
  void CloseController(int instanceId);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool minimised_ = false;
  bool fullscreen_ = false;
  bool vsync_ = false;
  std::string rendererName_;
  std::vector<std::pair<long long, int>> fingers_;  // SDL finger id -> our fingerId (from 1)
  bool controllers_ = false;                          // the game controller layer started
  std::vector<std::pair<int, _SDL_GameController*>> pads_;  // joystick instance id -> open pad
};

// Adds the input module and a renderer drawing into `window` to `engine` (which owns them; the
// window must outlive the engine's last drawing).
FrontEnd InstallSdlFrontEnd(Engine& engine, SdlWindow& window);

}  // namespace murkwell
