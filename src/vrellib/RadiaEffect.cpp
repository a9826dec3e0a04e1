/*
 * Drives one strength value by tween and hands it to the shader held to 0..10.
 */
#include "vrellib/RadiaEffect.h"

#include <algorithm>

#include "engine/gfx/Material.h"

namespace vrel {

void RadiaEffect::Blur(float time) { TweenTo(super_amount, time); }

void RadiaEffect::Normal(float time) { TweenTo(0, time); }

void RadiaEffect::TweenTo(float target, float time) {
  tween.Kill(false);  // stops where it stands
  tween = TweenFloat(&blurScaleAmount, target, time, std::nullopt, {});
}

void RadiaEffect::Update() { blurScaleAmount = std::clamp(blurScaleAmount, 0.f, 10.f); }

// Clamps again, so a value written after this frame's Update still reaches the shader within
// range.
void RadiaEffect::SetProperties(engine::Material& mat) {
  mat.SetFloat("_Strength", std::clamp(blurScaleAmount, 0.f, 10.f));
}

}  // namespace vrel
