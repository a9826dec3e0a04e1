#pragma once
// Turns the hue by hueShift degrees and scales saturation and value (1 keeps them).
#include "vrellib/BaseEffect.h"

namespace vrel {

class HUEEffect : public BaseEffect {
  ENGINE_COMPONENT(HUEEffect)
 public:
  float hueShift = 1;
  float saturationAmount = 1;
  float val = 1;

  void Update() override;

 protected:
  void SetProperties(engine::Material& mat) override;
};

}  // namespace vrel
