#pragma once
// Headless driver for tests and tools: build a scene in code, run frames at a fixed
// frame time, inject taps and keys, read objects back. Needs no window or GL.
#include <SDL_keycode.h>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Harness {
 public:
  explicit Harness(int screenWidth = 720, int screenHeight = 1280);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Engine& engine() { return engine_; }
  void Step(float dt = 1.f / 60.f) { engine_.Frame(dt); }
  void RunFrames(int frames, float dt = 1.f / 60.f);
  // Runs whole frames until at least `seconds` of unscaled time have passed.
  void RunSeconds(float seconds, float dt = 1.f / 60.f);
  // Loads a registered scene now: the load happens in the next frame's step 2.
  void LoadScene(std::string_view name);
  void Tap(Vector2 screenPos);
  void KeyPress(SDL_Keycode key);

 private:
  Engine engine_;
};

}  // namespace engine
