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
  static void SetTimeScale(float scale);
  static uint64_t frameCount();
  static constexpr float fixedDeltaTime() { return 0.02f; }

  // Called by the engine once a frame with the unscaled frame time.
  static void Advance(float unscaledDt);
  static void Reset();
};

}  // namespace engine
