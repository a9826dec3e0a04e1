/*
 * Tweens the top and bottom shares together and hands all four shares to the material as shader
 * values.
 */
#include "vrellib/ClipEffect.h"

#include "engine/gfx/Material.h"

namespace vrel {

void ClipEffect::Wide(float height, float time, std::function<void()> callback, std::optional<engine::Ease> ease) {
  TweenFloat(&_top, 1 - height, time, ease, std::move(callback));
  // The callback is left empty here because the _top tween already carries it; passing it to both
  // would run it twice.
  TweenFloat(&_down, 1 - height, time, ease, {});
}

void ClipEffect::Reset() { _left = _right = _top = _down = 1; }

void ClipEffect::Start() {
  BaseEffect::Start();
  if (!curShader) return;
  engine::Vector2 size = ScreenSize();
  material()->SetInt("_ScreenWidth", static_cast<int>(size.x));
  material()->SetInt("_ScreenHeight", static_cast<int>(size.y));
}

void ClipEffect::SetProperties(engine::Material& mat) {
  mat.SetFloat("_ClipLeft", _left);
  mat.SetFloat("_ClipRight", _right);
  mat.SetFloat("_ClipUp", _top);
  mat.SetFloat("_ClipDown", _down);
}

}  // namespace vrel
