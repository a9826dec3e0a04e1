#pragma once
// Relays the trigger contacts of its object's collider with colliders on the layers of
// its mask as events carrying the other collider.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Collider2D;
}

namespace orbit {

class TriggerDetector : public engine::Component {
  ENGINE_COMPONENT(TriggerDetector)
 public:
  TriggerDetector() = default;
  // A copy keeps the mask; its subscribers are the copy's own.
  TriggerDetector(const TriggerDetector& o) : Component(o), _layerMask(o._layerMask) {}

  uint32_t _layerMask = 0;
  engine::Event<engine::Collider2D*> TriggerEnterEvent;
  engine::Event<engine::Collider2D*> TriggerExitEvent;

  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;

 private:
  bool Passes(const engine::Collider2D* other) const;
};

}  // namespace orbit
