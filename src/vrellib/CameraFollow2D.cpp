/*
 * Start records the offset from player, and LateUpdate adds it to player's current position;
 * without a player the object stays put.
 */
#include "vrellib/CameraFollow2D.h"

#include "engine/core/GameObject.h"

namespace vrel {

void CameraFollow2D::Start() {
  if (const engine::GameObject* p = player.Get()) offset = transform().position() - p->transform().position();
}

void CameraFollow2D::LateUpdate() {
  if (const engine::GameObject* p = player.Get()) transform().SetPosition(p->transform().position() + offset);
}

}  // namespace vrel
