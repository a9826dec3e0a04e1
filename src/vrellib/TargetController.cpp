/*
 * Raises its event on every trigger entry, even one without an object, and deactivates the object
 * if there is one.
 */
#include "vrellib/TargetController.h"

#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"

namespace vrel {

void TargetController::OnTriggerEnter2D(engine::Collider2D* other) {
  on_trigger_event.Raise();
  if (other && other->gameObject()) other->gameObject()->SetActive(false);
}

}  // namespace vrel
