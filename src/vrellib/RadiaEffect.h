#pragma once
// Radial blur out from the screen centre. Blur(time) runs the strength up to super_amount and
// Normal(time) back to 0, each from wherever a running tween left it.
#include "engine/tween/Tween.h"
#include "vrellib/BaseEffect.h"

namespace vrel {

class RadiaEffect : public BaseEffect {
  ENGINE_COMPONENT(RadiaEffect)
 public:
  float super_amount = 0;
  float blurScaleAmount = 0;
  engine::Tween tween;

  void Blur(float time);
  void Normal(float time);

  void Update() override;

 protected:
  void SetProperties(engine::Material& mat) override;

 private:
  void TweenTo(float target, float time);
};

}  // namespace vrel
