/*
 * Holds the drawable's size, its pixels per point and the sleep setting in file-level variables.
 * SetSize turns negative sizes into 0 and a scale that is not above zero into 1.
 */
#include "engine/core/Screen.h"

#include <SDL.h>

#include <algorithm>

namespace engine {
namespace {
int g_width = 450, g_height = 800, g_sleep = 0;
float g_ppp = 1.f;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
float Screen::pixelsPerPoint() { return g_ppp; }
void Screen::SetSize(int w, int h, float ppp) {
  g_width = std::max(0, w);
  g_height = std::max(0, h);
  g_ppp = ppp > 0 ? ppp : 1.f;
}
int Screen::sleepTimeout() { return g_sleep; }
void Screen::SetSleepTimeout(int value) {
  g_sleep = value;
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    // Any negative value keeps the display awake, not just -1.
    if (value < 0) SDL_DisableScreenSaver(); else SDL_EnableScreenSaver();
  }
}

}  // namespace engine
