/*
 * Limits Offset each frame, and again when handing it to the material, in case it changed in
 * between.
 */
#include "vrellib/PixelEffect.h"

#include <algorithm>

#include "engine/gfx/Material.h"

namespace vrel {

void PixelEffect::Update() { Offset = std::clamp(Offset, 4.f, 512.f); }

void PixelEffect::SetProperties(engine::Material& mat) { mat.SetFloat("_Offset", std::clamp(Offset, 4.f, 512.f)); }

}  // namespace vrel
