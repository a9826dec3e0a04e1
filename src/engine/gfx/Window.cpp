#include "engine/gfx/Window.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<Window> Window::Create(const WindowDef& def) {
  auto window = std::unique_ptr<Window>(new Window());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogError(std::string("window video-init-failed ") + SDL_GetError());
    return nullptr;
  }
  window->videoInitialised_ = true;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // 2D only: no depth or stencil buffer to clear each frame.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (def.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (def.hidden) flags |= SDL_WINDOW_HIDDEN;
  int width = def.width > 0 ? def.width : 450;
  int height = def.height > 0 ? def.height : 800;
  window->window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window->window_) {
    LogError(std::string("window create-failed ") + SDL_GetError());
    return nullptr;
  }
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    LogError(std::string("window gl-context-failed ") + SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(window->window_, window->context_);
  std::string videoDriver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  window->displayless_ = videoDriver == "offscreen" || videoDriver == "dummy";
  if (def.vsync) {
    // Adaptive first (late frames tear instead of halving the rate), then plain vsync.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    // Drivers without a display accept an interval but never wait on a swap.
    window->vsync_ = SDL_GL_GetSwapInterval() != 0 && !window->displayless_;
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  window->screen_ = RenderTarget::CreateScreen();
  window->Screen();
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  Log(std::string("window gl ") + (version ? version : "?") + " renderer " +
      (renderer ? renderer : "?") + " vsync " + (window->vsync_ ? "on" : "off"));
  return window;
}

Window::~Window() {
  screen_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

int Window::PointWidth() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Window::PointHeight() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

float Window::Aspect() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w > 0 && h > 0 ? float(w) / float(h) : 1.f;
}

void Window::SetFullscreen(bool on) {
  if (on == IsFullscreen()) return;
  if (on) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    LogWarning(std::string("window fullscreen-failed ") + SDL_GetError());
    return;
  }
  // Not every driver gives the windowed size back on leaving fullscreen.
  if (!on && windowedWidth_ > 0 && windowedHeight_ > 0 &&
      (PointWidth() != windowedWidth_ || PointHeight() != windowedHeight_))
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
}

bool Window::IsFullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

RenderTarget& Window::Screen() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  screen_->SetScreenSize(w, h);
  return *screen_;
}

void Window::Swap() {
  // A display's swap holds the game to the frames it has shown. Without one nothing does: a
  // software rasteriser falls behind by frames, each keeping its buffers alive (about 1 MB a
  // frame here), so the frame is finished before the next one starts, as on a screen.
  if (displayless_) glFinish();
  SDL_GL_SwapWindow(window_);
}

}  // namespace engine
