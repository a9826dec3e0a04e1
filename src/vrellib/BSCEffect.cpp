/*
 * Limits the three picture settings to their ranges and copies them to the material before a draw.
 */
#include "vrellib/BSCEffect.h"

#include <algorithm>

#include "engine/gfx/Material.h"

namespace vrel {

void BSCEffect::Update() {
  brightnessAmount = std::clamp(brightnessAmount, 0.f, 2.f);
  saturationAmount = std::clamp(saturationAmount, 0.f, 2.f);
  contrastAmount = std::clamp(contrastAmount, 0.f, 3.f);
}

// Clamps again because a field may change between Update and the draw; the fields themselves are
// left alone.
void BSCEffect::SetProperties(engine::Material& mat) {
  mat.SetFloat("_BrightnessAmount", std::clamp(brightnessAmount, 0.f, 2.f));
  mat.SetFloat("_satAmount", std::clamp(saturationAmount, 0.f, 2.f));
  mat.SetFloat("_conAmount", std::clamp(contrastAmount, 0.f, 3.f));
}

}  // namespace vrel
