#pragma once
// Scales its object by the phone-or-pad rule at its first frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vrel {

class ScaleConfig : public engine::Component {
  ENGINE_COMPONENT(ScaleConfig)
 public:
  engine::Vector3 phone_scale{1, 1, 1};
  engine::Vector3 pad_scale{1, 1, 1};

  void Start() override;
};

}  // namespace vrel
