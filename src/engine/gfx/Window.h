#pragma once
// The SDL window with its OpenGL ES 2.0 context. Works the same in a desktop window and
// headless under SDL_VIDEODRIVER=offscreen.
#include <memory>
#include <string>

#include "engine/gfx/RenderTarget.h"

struct SDL_Window;

namespace engine {

struct WindowDef {
  std::string title = "Orbit Leap";
  int width = 450;  // in screen points; portrait by default
  int height = 800;
  bool resizable = true;
  bool highDpi = true;
  bool fullscreen = false;
  bool hidden = false;
  bool vsync = true;
};

class Window {
 public:
  // nullptr and one log line when SDL has no video or the context cannot be made.
  static std::unique_ptr<Window> Create(const WindowDef& def = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size in pixels (larger than the point size on high-DPI screens); 0 while minimised.
  int DrawableWidth() const;
  int DrawableHeight() const;
  // Window size in points, the space mouse and touch events arrive in.
  int PointWidth() const;
  int PointHeight() const;
  // Drawable width / height, 1 while the drawable has no area.
  float Aspect() const;

  // False when the driver refused a swap interval or has no display (offscreen, dummy): the
  // frame loop should cap frames itself.
  bool VsyncActive() const { return vsync_; }
  void SetFullscreen(bool on);
  bool IsFullscreen() const;
  // The default framebuffer as a target, resized to the current drawable each call.
  RenderTarget& Screen();
  void Swap();

  SDL_Window* Handle() const { return window_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool vsync_ = false;
  bool displayless_ = false;  // offscreen or dummy video: a swap shows nothing and never waits
  int windowedWidth_ = 0;
  int windowedHeight_ = 0;
  bool videoInitialised_ = false;
  std::unique_ptr<RenderTarget> screen_;
};

}  // namespace engine
