#pragma once
// Frame clock of the running engine. Game time is scaled; a time scale of 0 freezes
// every wait, tween and movement.
#include <cstdint>

namespace engine {

class Time {
 public:
  static float deltaTime();
  static float smoothDeltaTime();
  static float unscaledDeltaTime();
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  static float timeScale();
  // The scale this frame's game time was taken with (a change made during a frame applies
  // from the next).
  static float frameTimeScale();
  static void SetTimeScale(float scale);
  static uint64_t frameCount();
  static constexpr float fixedDeltaTime() { return 0.02f; }

  // Called by the engine once a frame with the unscaled frame time.
  static void Advance(float unscaledDt);
  // The next frame's smoothed time starts over at that frame's time: a new game does not
  // inherit the frames before it.
  static void RestartSmoothing();
  // A measured frame time on a 0.1 ms grid: a record of the frames stays small.
  static float OnFrameGrid(float seconds);
  static void Reset();
};

}  // namespace engine
