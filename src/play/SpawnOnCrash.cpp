/*
 * Subscribes to the plane's crash event at Start and emits from the particle system on its own
 * object.
 */
#include "play/SpawnOnCrash.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "play/ArrowController.h"

namespace orbit {

void SpawnOnCrash::Start() {
  if (auto* particles = GetComponent<engine::ParticleSystem>()) _particleSystem = particles->Self<engine::ParticleSystem>();
  ArrowController* plane = arrow.Get();
  if (!plane) {
    engine::LogWarning("SpawnOnCrash: no plane set on " + name());
    return;
  }
  // Handles are resolved at the moment of the crash, and one that yields null means no burst.
  plane->arrowCrashed.Add(
      [self = Self<SpawnOnCrash>()] {
        SpawnOnCrash* spawner = self.Get();
        if (engine::ParticleSystem* particles = spawner ? spawner->_particleSystem.Get() : nullptr)
          particles->Emit(kBurst);
      },
      this);
}

}  // namespace orbit
