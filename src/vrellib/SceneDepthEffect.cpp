/*
 * Holds depthPower to 0..5 each frame and again when the value is handed to the shader.
 */
#include "vrellib/SceneDepthEffect.h"

#include <algorithm>

#include "engine/gfx/Material.h"

namespace vrel {

void SceneDepthEffect::Update() { depthPower = std::clamp(depthPower, 0.f, 5.f); }

void SceneDepthEffect::SetProperties(engine::Material& mat) {
  mat.SetFloat("_DepthPower", std::clamp(depthPower, 0.f, 5.f));
}

}  // namespace vrel
