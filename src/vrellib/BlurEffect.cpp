#include "vrellib/BlurEffect.h"

#include <algorithm>

#include "engine/gfx/Material.h"

namespace vrel {
namespace {
constexpr float kMaxBlur = 10;
}

void BlurEffect::Act(float time, float final_value, std::function<void()> callback,
                     std::optional<engine::Ease> ease) {
  TweenFloat(&_blur, final_value, time, ease, std::move(callback));
}

void BlurEffect::Update() { _blur = std::clamp(_blur, 0.f, kMaxBlur); }

void BlurEffect::SetProperties(engine::Material& mat) {
  // Tweens step after the frame step, so clamp here too to keep the picture in range.
  mat.SetFloat("_Distortion", std::clamp(_blur, 0.f, kMaxBlur));
}

}  // namespace vrel
