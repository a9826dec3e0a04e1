#pragma once
// Swallows what touches it: raises on_trigger_event, then deactivates the other object, so
// a coin that arrives vanishes and is free for the next burst.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace vrel {

class TargetController : public engine::Component {
  ENGINE_COMPONENT(TargetController)
 public:
  engine::Event<> on_trigger_event;

  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

}  // namespace vrel
