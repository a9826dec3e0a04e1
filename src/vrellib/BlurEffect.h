#pragma once
// Blurs the picture by _blur (0 sharp, up to 10 pixels of spread).
#include "vrellib/BaseEffect.h"

namespace vrel {

class BlurEffect : public BaseEffect {
  ENGINE_COMPONENT(BlurEffect)
 public:
  float _blur = 1;

  // Tweens _blur from its current value; callback, when given, runs on completion.
  void Act(float time, float final_value, std::function<void()> callback, std::optional<engine::Ease> ease);

  void Update() override;

 protected:
  void SetProperties(engine::Material& mat) override;
};

}  // namespace vrel
