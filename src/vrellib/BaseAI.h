#pragma once
// An empty base for a game's own behaviours.
#include "engine/core/Component.h"

namespace vrel {

class BaseAI : public engine::Component {
  ENGINE_COMPONENT(BaseAI)
 public:
  void Start() override {}
  void Update() override {}
};

}  // namespace vrel
