#pragma once
// Blacks out bands at the screen's edges. Each side's value is the share of the screen kept
// from the opposite edge: 1 keeps all, 0.9 hides the outer tenth on that side.
#include "vrellib/BaseEffect.h"

namespace vrel {

class ClipEffect : public BaseEffect {
  ENGINE_COMPONENT(ClipEffect)
 public:
  float _left = 1;
  float _right = 1;
  float _top = 1;
  float _down = 1;

  // Cinema bars: tweens _top and _down to 1 - height; the callback hangs on the _top tween.
  void Wide(float height, float time, std::function<void()> callback, std::optional<engine::Ease> ease);
  void Reset();

  void Start() override;

 protected:
  void SetProperties(engine::Material& mat) override;
};

}  // namespace vrel
