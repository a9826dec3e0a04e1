#pragma once
// The drawable's size in pixels; the window layer keeps it current.
namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  // Drawable pixels per window point (high-DPI); input events arrive in points.
  static float pixelsPerPoint();
  static void SetSize(int widthPx, int heightPx, float pixelsPerPoint = 1.f);
  // -1 keeps the display awake; the desktop build honours it through SDL.
  static int sleepTimeout();
  static void SetSleepTimeout(int value);
};

}  // namespace engine
