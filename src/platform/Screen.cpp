/*
 * Keeps one process-wide window size and full-screen flag, starting windowed at the reference size
 * until a setter runs.
 */
#include "platform/Screen.h"

#include <algorithm>

namespace murkwell {
namespace {
int g_width = Screen::kReferenceWidth;
int g_height = Screen::kReferenceHeight;
bool g_fullScreen = false;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int width, int height) {
  // Each side is at least 1: 0 x 600 becomes 1 x 600.
  g_width = std::max(1, width);
  g_height = std::max(1, height);
}
bool Screen::fullScreen() { return g_fullScreen; }
void Screen::SetFullScreenFlag(bool fullScreen) { g_fullScreen = fullScreen; }

}  // namespace murkwell
