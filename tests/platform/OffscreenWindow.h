#pragma once
// A small real SDL window drawn off screen, for the tests of the SDL backend.

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/SdlFrontEnd.h"

namespace murkwell {

inline std::unique_ptr<SdlWindow> OpenOffscreenWindow(int width, int height, std::string& error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SdlWindow::Options options;
  options.width = width;
  options.height = height;
  options.vsync = false;
  return SdlWindow::Open(options, error);
}

}  // namespace murkwell
