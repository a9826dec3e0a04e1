/*
 * Runs one shake through its fade states and turns a moving noise position into an offset. A Begin
 * call must come first, since a new instance is Done; Step then advances the fade and returns the
 * scaled offset until it reaches Done again.
 */
#include "engine/render/CameraShakeInstance.h"

#include "engine/core/PerlinNoise.h"

namespace engine {

void CameraShakeInstance::BeginOnce(float fadeInTime, float fadeOutTime, float noiseStart) {
  // Must come first, because it resets once_ and fadeOutTime_.
  BeginSustained(fadeInTime, noiseStart);
  once_ = true;
  fadeOutTime_ = fadeOutTime;
  // Without a fade-in the shake starts at full strength, so it goes straight to fading out.
  if (state_ == State::Sustained) state_ = State::FadingOut;
}

void CameraShakeInstance::BeginSustained(float fadeInTime, float noiseStart) {
  once_ = false;
  tick_ = noiseStart;
  fadeInTime_ = fadeInTime;
  fadeOutTime_ = 0;
  if (fadeInTime > 0) {
    fade_ = 0;
    state_ = State::FadingIn;
  } else {
    fade_ = 1;
    state_ = State::Sustained;
  }
}

void CameraShakeInstance::StartFadeOut(float fadeOutTime) {
  // A finished shake must stay finished, or stopping all shakes would revive free slots.
  if (state_ == State::Done) return;
  fadeOutTime_ = fadeOutTime;
  state_ = State::FadingOut;
}

Vector3 CameraShakeInstance::Step(float dt, const PerlinNoise& noise) {
  if (state_ == State::Done) return {};
  if (dt > 0) {
    if (state_ == State::FadingIn) {
      fade_ += dt / fadeInTime_;
      if (fade_ >= 1) {
        fade_ = 1;
        state_ = once_ ? State::FadingOut : State::Sustained;
      }
    } else if (state_ == State::FadingOut) {
      // The fade falls from its current level at a fixed rate: stopped at 0.5 with a time of 2
      // seconds, it is gone after 1.
      fade_ = fadeOutTime_ > 0 ? fade_ - dt / fadeOutTime_ : 0.f;
      if (fade_ <= 0) {
        fade_ = 0;
        state_ = State::Done;
        return {};
      }
    }
    // Roughness scales the step and not the position, so changing it mid-shake causes no jump.
    tick_ += dt * roughness;
  } else if (state_ == State::FadingOut && fadeOutTime_ <= 0) {
    // Stopped with no fade: gone even while time stands still.
    fade_ = 0;
    state_ = State::Done;
    return {};
  }
  // Three far-apart walks through the noise, centred on 0.
  float nx = noise.Sample(tick_, 0.5f) - 0.5f;
  float ny = noise.Sample(31.7f, tick_) - 0.5f;
  float nr = noise.Sample(tick_ + 67.3f, tick_ + 13.1f) - 0.5f;
  float amount = magnitude * fade_;
  return {nx * positionInfluence.x * amount, ny * positionInfluence.y * amount, nr * rotationInfluence * amount};
}

}  // namespace engine
