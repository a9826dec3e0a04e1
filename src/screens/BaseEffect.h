#pragma once
// The game's own base of full-screen effects. It derives from the library's, so it has the
// same fields (curShader, curMaterial) and the same image pass: while curShader is set the
// camera picture is drawn through `material`, without one it shows unchanged, and it
// switches itself off on a device without image effects. Game effects derive from this one.
#include "vrellib/BaseEffect.h"

namespace orbit {

class BaseEffect : public vrel::BaseEffect {
  ENGINE_COMPONENT(BaseEffect)
 public:
  // Without a shader the pass would only copy the picture: leaving it out shows the same
  // picture without a full-screen copy every frame.
  bool WantsRenderImage() const override { return curShader != nullptr; }
};

}  // namespace orbit
