/*
 * Drives an engine without a window for tests, at a frame time the caller chooses. The constructor
 * sets the screen size, and taps and keys go in through Input's injection calls.
 */
#include "engine/app/Harness.h"

#include "engine/core/Input.h"
#include "engine/core/Screen.h"

namespace engine {

Harness::Harness(int w, int h) { Screen::SetSize(w, h, 1.f); }
Harness::~Harness() = default;

void Harness::RunFrames(int frames, float dt) {
  for (int i = 0; i < frames; ++i) engine_.Frame(dt);
}

void Harness::RunSeconds(float seconds, float dt) {
  int frames = static_cast<int>(seconds / dt + 0.5f);
  RunFrames(frames, dt);
}

void Harness::LoadScene(std::string_view name) {
  // A frame of zero length carries out the load without advancing time.
  if (engine_.LoadScene(name)) engine_.Frame(0.f);
}

void Harness::Tap(Vector2 p) { Input::InjectTap(p); }
void Harness::KeyPress(SDL_Keycode key) { Input::InjectKeyPress(key); }

}  // namespace engine
