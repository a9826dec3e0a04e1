/*
 * Turns the spike image each frame and copies its angles to the shadow, whose offset is set
 * separately by FixShadowPosition.
 */
#include "play/SpikeController.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "play/Rotate.h"

namespace orbit {

void SpikeController::FixShadowPosition() {
  engine::GameObject* shadow = spikeShadowSprite.Get();
  if (!shadow) return;
  float k = transform().localScale().x;
  if (k == 0) return;  // a collapsed spike has no place for a shadow
  // Dividing cancels the spike's scale: at 0.5 the local offset is 0.08, which shows as 0.04. Call
  // this again after a scale change.
  shadow->transform().SetLocalPosition({kShadowOffset / k, -kShadowOffset / k, 0});
}

void SpikeController::Update() {
  engine::GameObject* sprite = spikeSprite.Get();
  if (!sprite) return;
  engine::Vector3 e = sprite->transform().eulerAngles();
  engine::Vector3 turned{e.x, e.y, e.z + Rotate::Step(engine::Time::smoothDeltaTime(), rotationTime, isClockWise)};
  sprite->transform().SetEulerAngles(turned);
  if (engine::GameObject* shadow = spikeShadowSprite.Get()) shadow->transform().SetEulerAngles(turned);
}

// Any new object handle must be remapped here as well.
void SpikeController::RemapReferences(const engine::CloneMap& map) {
  map.Remap(spikeSprite);
  map.Remap(spikeShadowSprite);
}

}  // namespace orbit
