#pragma once
// Pixelates the picture: Offset (4..512) is the number of blocks across the screen height.
#include "vrellib/BaseEffect.h"

namespace vrel {

class PixelEffect : public BaseEffect {
  ENGINE_COMPONENT(PixelEffect)
 public:
  float Offset = 128;

  void Update() override;

 protected:
  void SetProperties(engine::Material& mat) override;
};

}  // namespace vrel
