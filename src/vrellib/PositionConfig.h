#pragma once
// Places its object by the phone-or-pad rule when it is created: a UI element's anchored
// position, or another object's local x and y.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vrel {

class PositionConfig : public engine::Component {
  ENGINE_COMPONENT(PositionConfig)
 public:
  engine::Vector2 phone_pos{};
  engine::Vector2 pad_pos{};

  void Awake() override { Apply(); }
  void Apply();
  // Keeps where the object is now as the position of the current screen's kind.
  void Save();
};

}  // namespace vrel
