#pragma once
// The floor for one frame of the game's drawing: bare SDL2 + GLES2, no engine code. One frame:
//   1. bind an off-screen framebuffer of the window's size and clear it;
//   2. rewrite 300 drifting 48x48 textured quads, upload them (orphaning glBufferData +
//      glBufferSubData) and draw them in ONE glDrawElements with premultiplied blending;
//   3. one full-screen pass: the off-screen colour through a grey-mix shader to the screen;
//   4. glReadPixels of one pixel, so llvmpipe really finishes the frame;
//   5. SDL_GL_SwapWindow.
// It draws into whatever GL context is current on the window it is given, so it can share a
// context with the engine and take turns with it frame by frame.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace bench {

class BareGlesLoop {
 public:
  static constexpr int kQuads = 300;

  // The window's GL context must be current. False if a shader or the framebuffer fails.
  bool Init(SDL_Window* window, int width, int height);
  void Frame();
  void Release();
  ~BareGlesLoop() { Release(); }

 private:
  struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
  };
  SDL_Window* window_ = nullptr;
  int width_ = 0, height_ = 0;
  unsigned sprite_ = 0, pass_ = 0, texture_ = 0, colour_ = 0, framebuffer_ = 0;
  unsigned vertexBuffer_ = 0, indexBuffer_ = 0, passBuffer_ = 0;
  float projection_[16] = {};
  std::vector<Vertex> vertices_;
  int frame_ = 0;
};

}  // namespace bench
