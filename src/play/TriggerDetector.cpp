/*
 * Forwards enter and exit contacts to the matching event when the other collider's object is on a
 * masked layer.
 */
#include "play/TriggerDetector.h"

#include "engine/physics/Collider2D.h"
#include "play/Extensions.h"

namespace orbit {

bool TriggerDetector::Passes(const engine::Collider2D* other) const {
  // The null checks come first, since the layer is read through the object.
  return other && other->gameObject() && Extensions::ContainsLayer(_layerMask, other->gameObject()->layer());
}

void TriggerDetector::OnTriggerEnter2D(engine::Collider2D* other) {
  if (Passes(other) && !TriggerEnterEvent.Empty()) TriggerEnterEvent.Raise(other);
}

void TriggerDetector::OnTriggerExit2D(engine::Collider2D* other) {
  if (Passes(other) && !TriggerExitEvent.Empty()) TriggerExitEvent.Raise(other);
}

}  // namespace orbit
