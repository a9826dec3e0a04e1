#pragma once
// Greys the camera picture: grayScaleAmount 0 keeps the colours, 1 is fully grey.
#include "vrellib/BaseEffect.h"

namespace vrel {

class GrayEffect : public BaseEffect {
  ENGINE_COMPONENT(GrayEffect)
 public:
  float grayScaleAmount = 1;

  // From the current value, default ease, no callback.
  void GrayTo(float time, float final_vaule);
  void Normal() { grayScaleAmount = 0; }
  void Gray() { grayScaleAmount = 1; }

  void Update() override;

 protected:
  void SetProperties(engine::Material& mat) override;
};

}  // namespace vrel
