#include "vrellib/GrayEffect.h"

#include <algorithm>

#include "engine/gfx/Material.h"

namespace vrel {

void GrayEffect::GrayTo(float time, float final_vaule) {
  TweenFloat(&grayScaleAmount, final_vaule, time, std::nullopt, {});
}

void GrayEffect::Update() { grayScaleAmount = std::clamp(grayScaleAmount, 0.f, 1.f); }

void GrayEffect::SetProperties(engine::Material& mat) {
  // Tweens step after the frame step, so clamp here too to keep the picture in range.
  mat.SetFloat("_LuminosityAmount", std::clamp(grayScaleAmount, 0.f, 1.f));
}

}  // namespace vrel
