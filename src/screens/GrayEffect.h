#pragma once
// The game's own grey effect, placed on a camera in a scene: grayScaleAmount 0 keeps the
// colours, 1 is fully grey, drawn through whatever shader the scene gives it.
#include "screens/BaseEffect.h"

namespace orbit {

class GrayEffect : public BaseEffect {
  ENGINE_COMPONENT(GrayEffect)
 public:
  float grayScaleAmount = 1;

  void Update() override;

 protected:
  void SetProperties(engine::Material& mat) override;
};

}  // namespace orbit
