/*
 * Tests the held pointer against the colliders anew each frame and keeps no drag state between
 * frames.
 */
#include "vrellib/SpriteDrag.h"

#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/physics/Physics2D.h"

namespace vrel {

void SpriteDrag::Update() {
  if (!engine::Input::GetMouseButton(0)) return;
  engine::Camera* camera = rayCastCamera.Get();
  if (!camera) camera = engine::Camera::main();
  if (!camera) return;
  const engine::Vector2 mouse = engine::Input::mousePosition();
  const engine::Vector3 world = camera->ScreenToWorldPoint({mouse.x, mouse.y, 0});
  const engine::Vector2 p{world.x, world.y};
  // A ray of no length and no direction: what lies under the point.
  for (engine::Collider2D* hit : engine::Physics2D::OverlapPointAll(p, layerMask)) {
    // Colliders of other objects can lie under the same point, so the search goes on past them to
    // one of its own.
    if (hit->gameObject() != gameObject()) continue;
    const float z = transform().position().z;
    transform().SetPosition({p.x, p.y, z});
    break;
  }
}

}  // namespace vrel
