/*
 * Drives the frame loop by calling `step` until it answers false and then `finish` once. The
 * native build does this in place and returns, while the browser build leaves both callbacks on
 * the heap and lets the page call OneFrame.
 */
#include "engine/app/MainLoop.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <utility>

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {
struct Loop {
  std::function<bool()> step;
  std::function<void()> finish;
  bool backToBack = false;
  bool started = false;
};

void OneFrame(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  if (!loop->started) {
    loop->started = true;
    // The timing can be changed only once a main loop is set, and the call that sets it does not
    // return, so the first frame does it.
    if (loop->backToBack) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  }
  if (loop->step()) return;
  emscripten_cancel_main_loop();
  loop->finish();
  EM_ASM({
    if (Module.onExit) Module.onExit(0);
  });
}
}  // namespace

void MainLoop::Run(std::function<bool()> step, std::function<void()> finish, bool backToBack) {
  // Lives as long as the page.
  auto* loop = new Loop{std::move(step), std::move(finish), backToBack};
  // The 0 asks for the browser's animation frames; the 1 leaves Run by a JavaScript throw, so
  // nothing after this line runs.
  emscripten_set_main_loop_arg(&OneFrame, loop, 0, 1);
}

void MainLoop::Idle() {}

bool MainLoop::PacedByHost() { return true; }

void MainLoop::FirstFrameShown() {
  EM_ASM({
    if (Module.onFirstFrame) Module.onFirstFrame();
  });
}

void MainLoop::PlayerQuit() {
  EM_ASM({
    if (Module.onPlayerQuit) Module.onPlayerQuit();
  });
}
#else
void MainLoop::Run(std::function<bool()> step, std::function<void()> finish, bool backToBack) {
  while (step()) {
  }
  finish();
}

void MainLoop::Idle() { SDL_WaitEventTimeout(nullptr, 100); }

bool MainLoop::PacedByHost() { return false; }

void MainLoop::FirstFrameShown() {}

void MainLoop::PlayerQuit() {}
#endif

}  // namespace engine
