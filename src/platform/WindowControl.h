#pragma once
// What the game may ask of its window: fullscreen on or off. The desktop front end answers with
// its SDL window; the headless one keeps the flag and counts the requests, so a test can see a
// request arrive. Both are engine modules the front end installs; Current() finds the running
// engine's (nullptr without one).
//
//   if (WindowControl* w = WindowControl::Current()) w->ToggleFullscreen();

#include "platform/Engine.h"

namespace murkwell {

class WindowControl : public EngineModule {
 public:
  static WindowControl* Current();

  virtual void SetFullscreen(bool fullscreen) = 0;
  virtual bool fullscreen() const = 0;
  void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
};

// No window: the flag is kept (and told to Screen) and each request counted.
class HeadlessWindow final : public WindowControl {
 public:
  void SetFullscreen(bool fullscreen) override;
  bool fullscreen() const override { return fullscreen_; }
  int fullscreenRequests() const { return requests_; }

 private:
  bool fullscreen_ = false;
  int requests_ = 0;
};

}  // namespace murkwell
