#pragma once
// Darkens the picture by scene depth, depthPower (0..5) strong. Our world is one flat plane
// drawn without a depth buffer, so the shader takes the depth as the distance from the
// view's centre: the edges lie deepest and darken most.
#include "vrellib/BaseEffect.h"

namespace vrel {

class SceneDepthEffect : public BaseEffect {
  ENGINE_COMPONENT(SceneDepthEffect)
 public:
  float depthPower = 1;

  void Update() override;

 protected:
  void SetProperties(engine::Material& mat) override;
};

}  // namespace vrel
