/*
 * Keeps the grey amount within 0 to 1 every frame and hands it to the material.
 */
#include "screens/GrayEffect.h"

#include <algorithm>

#include "engine/gfx/Material.h"

namespace orbit {

void GrayEffect::Update() { grayScaleAmount = std::clamp(grayScaleAmount, 0.f, 1.f); }

void GrayEffect::SetProperties(engine::Material& mat) {
  // Clamped again, because the public field can be changed between Update and the draw.
  mat.SetFloat("_LuminosityAmount", std::clamp(grayScaleAmount, 0.f, 1.f));
}

}  // namespace orbit
