#include "vrellib/CircleEffect.h"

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

void CircleEffect::SetProperties(engine::Material& mat) {
  mat.SetFloat("_Amount", _amount);
  mat.SetFloat("_PosX", pos_x);
  mat.SetFloat("_PosY", pos_y);
}

}  // namespace vrel
