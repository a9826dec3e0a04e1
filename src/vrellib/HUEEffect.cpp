/*
 * Limits the hue to 0 to 360 and the other two values to -2 to 2 in Update, and again on the way
 * to the material.
 */
#include "vrellib/HUEEffect.h"

#include <algorithm>

#include "engine/gfx/Material.h"

namespace vrel {

void HUEEffect::Update() {
  hueShift = std::clamp(hueShift, 0.f, 360.f);
  saturationAmount = std::clamp(saturationAmount, -2.f, 2.f);
  val = std::clamp(val, -2.f, 2.f);
}

void HUEEffect::SetProperties(engine::Material& mat) {
  mat.SetFloat("_HueShift", std::clamp(hueShift, 0.f, 360.f));
  mat.SetFloat("_Sat", std::clamp(saturationAmount, -2.f, 2.f));
  mat.SetFloat("_Val", std::clamp(val, -2.f, 2.f));
}

}  // namespace vrel
