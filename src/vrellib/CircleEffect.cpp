#include "vrellib/CircleEffect.h"

#include <cmath>

#include "engine/gfx/Material.h"

namespace vrel {

void CircleEffect::Act(float time, float final_value, std::function<void()> callback,
                       std::optional<engine::Ease> ease) {
  TweenFloat(&_amount, final_value, time, ease, std::move(callback));
}

void CircleEffect::Start() {
  BaseEffect::Start();
  if (!curShader) return;
  // Our shader keeps the disc round from u_aspect, which follows resizes; the pixel size is
  // set for shaders written against it.
  engine::Vector2 size = ScreenSize();
  material()->SetInt("_ScreenWidth", static_cast<int>(size.x));
  material()->SetInt("_ScreenHeight", static_cast<int>(size.y));
}

bool CircleEffect::ShowsWholePicture(float aspect) const {
  // As the shader measures: in screen heights, x scaled by the aspect.
  float halfDiagonal = 0.5f * std::sqrt(aspect * aspect + 1.f);
  float radius = 0.5f * _amount * halfDiagonal;
  float dx = (0.5f + std::abs(pos_x)) * aspect, dy = 0.5f + std::abs(pos_y);
  return radius >= std::sqrt(dx * dx + dy * dy) * (1.f - 1e-6f);
}

bool CircleEffect::WantsRenderImage() const {
  engine::Vector2 size = ScreenSize();
  float aspect = size.x > 0 && size.y > 0 ? size.x / size.y : 1.f;
  return !ShowsWholePicture(aspect);
}

void CircleEffect::SetProperties(engine::Material& mat) {
  mat.SetFloat("_Amount", _amount);
  mat.SetFloat("_PosX", pos_x);
  mat.SetFloat("_PosY", pos_y);
}

}  // namespace vrel
