// Linked into render_ratio_bench: the bare SDL2 + GLES2 frame (frames/BareGlesLoop.h) headless
// at 720x1280 (SDL_VIDEODRIVER=offscreen unless set), in a window and context of its own.
// Reported: real time per iteration (mean) and frame_median_us (median of per-frame times).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "frames/BareGlesLoop.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

void BareGlesFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("bare-gles", 0, 0, kWidth, kHeight,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    state.SkipWithError(SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  SDL_GL_SetSwapInterval(0);  // measure work, not the display
  {
    bench::BareGlesLoop loop;
    if (!loop.Init(window, kWidth, kHeight)) state.SkipWithError("shader or framebuffer failed");
    std::vector<double> frameMicros;
    frameMicros.reserve(1 << 16);
    for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      loop.Frame();
      frameMicros.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (!frameMicros.empty()) {
      auto mid = frameMicros.begin() + long(frameMicros.size() / 2);
      std::nth_element(frameMicros.begin(), mid, frameMicros.end());
      state.counters["frame_median_us"] = *mid;
    }
    state.counters["quads"] = bench::BareGlesLoop::kQuads;
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

BENCHMARK(BareGlesFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
