/*
 * Looks up the running engine's window module, and has the headless window record each fullscreen
 * request and pass it to Screen.
 */
#include "platform/WindowControl.h"

#include "platform/Screen.h"

namespace murkwell {

WindowControl* WindowControl::Current() {
  return Engine::HasCurrent() ? Engine::Current().FindModule<WindowControl>() : nullptr;
}

void HeadlessWindow::SetFullscreen(bool fullscreen) {
  ++requests_;
  fullscreen_ = fullscreen;
  Screen::SetFullScreenFlag(fullscreen);
}

}  // namespace murkwell
