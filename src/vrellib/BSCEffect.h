#pragma once
// Brightness, saturation and contrast; 1 each leaves the picture as it is.
#include "vrellib/BaseEffect.h"

namespace vrel {

class BSCEffect : public BaseEffect {
  ENGINE_COMPONENT(BSCEffect)
 public:
  float brightnessAmount = 1;
  float saturationAmount = 1;
  float contrastAmount = 1;

  void Update() override;

 protected:
  void SetProperties(engine::Material& mat) override;
};

}  // namespace vrel
