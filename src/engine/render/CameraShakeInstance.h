#pragma once
// One running shake: noise sampled along a moving position, scaled by a magnitude that
// fades in, holds (sustained shakes) and fades out. CameraShaker owns and sums them.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class PerlinNoise;

// Names a shake in its shaker; reads as ended once that slot is reused or done.
struct ShakeHandle {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  bool IsValid() const { return index != UINT32_MAX; }
  bool operator==(const ShakeHandle&) const = default;
};

class CameraShakeInstance {
 public:
  enum class State { FadingIn, Sustained, FadingOut, Done };

  float magnitude = 1;
  float roughness = 1;  // how fast the noise is walked: higher is more jittery
  Vector2 positionInfluence{0.15f, 0.15f};  // world units per unit of magnitude
  float rotationInfluence = 1;              // degrees per unit of magnitude

  // A shake that fades in, then at once fades out.
  void BeginOnce(float fadeInTime, float fadeOutTime, float noiseStart);
  // A shake that fades in and holds until StartFadeOut.
  void BeginSustained(float fadeInTime, float noiseStart);
  // A time of 0 or less ends it at the next step.
  void StartFadeOut(float fadeOutTime);

  // Moves on by dt seconds; returns the offset (x, y) and z rotation in degrees (z).
  Vector3 Step(float dt, const PerlinNoise& noise);

  State state() const { return state_; }
  bool IsDone() const { return state_ == State::Done; }
  float fade() const { return fade_; }

 private:
  State state_ = State::Done;
  bool once_ = false;
  float fade_ = 0;
  float fadeInTime_ = 0;
  float fadeOutTime_ = 0;
  float tick_ = 0;
};

}  // namespace engine
