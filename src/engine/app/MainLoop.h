#pragma once
// Who calls the frames. Natively a plain loop; in the browser emscripten_set_main_loop,
// one frame per animation frame (or back to back for a --fixed-dt run), since a page may
// never block. Everything about the host page is here and in web/.
#include <functional>

namespace engine {

class MainLoop {
 public:
  // Calls `step` until it returns false, then `finish`. In the browser it returns at once
  // to the page, never to the caller: main's stack stays as it is for the frames to come.
  static void Run(std::function<bool()> step, std::function<void()> finish, bool backToBack);
  // Waiting while paused: natively a short sleep on SDL's queue; a browser sends no frames
  // to a hidden page, and a page may not sleep.
  static void Idle();
  // True where the host paces the frames itself (the browser's animation frames).
  static bool PacedByHost();
  // Tells the page that the first frame is up (it drops its loading text).
  static void FirstFrameShown();
  // Tells the page the player chose to quit (it shows its goodbye in place of the stopped
  // game); natively the window just closes.
  static void PlayerQuit();
};

}  // namespace engine
