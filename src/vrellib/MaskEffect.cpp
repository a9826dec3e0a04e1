#include "vrellib/MaskEffect.h"

#include <algorithm>

#include "engine/gfx/Material.h"

namespace vrel {
namespace {
constexpr float kMaxScale = 100;
}

void MaskEffect::Act(float from, float to, float time, std::optional<engine::Ease> ease,
                     std::function<void()> callback) {
  _ScaleFactor = from;
  TweenFloat(&_ScaleFactor, to, time, ease, std::move(callback));
}

void MaskEffect::Update() { _ScaleFactor = std::clamp(_ScaleFactor, 0.f, kMaxScale); }

void MaskEffect::SetProperties(engine::Material& mat) {
  mat.SetTexture("_MaskTex", blendTexture);
  // Tweens step after the frame step, so clamp here too to keep the picture in range.
  mat.SetFloat("_ScaleFactor", std::clamp(_ScaleFactor, 0.f, kMaxScale));
}

}  // namespace vrel
