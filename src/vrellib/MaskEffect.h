#pragma once
// Shows the picture through the shape (alpha) of a mask texture, centred and scaled by
// _ScaleFactor (1: a square one screen height across).
#include <memory>

#include "vrellib/BaseEffect.h"

namespace engine {
class Texture;
}

namespace vrel {

class MaskEffect : public BaseEffect {
  ENGINE_COMPONENT(MaskEffect)
 public:
  float _ScaleFactor = 1;
  std::shared_ptr<engine::Texture> blendTexture;

  void BlendTexture(std::shared_ptr<engine::Texture> texture) { blendTexture = std::move(texture); }
  // Sets _ScaleFactor to from, then tweens it to `to`.
  void Act(float from, float to, float time, std::optional<engine::Ease> ease, std::function<void()> callback);

  void Update() override;

 protected:
  void SetProperties(engine::Material& mat) override;
};

}  // namespace vrel
