#pragma once
// Sizes a sprite for phone or pad screens at the first frame.
#include "engine/core/Component.h"

namespace orbit {

class ScaleConfig : public engine::Component {
  ENGINE_COMPONENT(ScaleConfig)
 public:
  static constexpr float kPhoneScale = 1.2f;
  static constexpr float kPadScale = 1.2f;

  void Start() override;
};

}  // namespace orbit
