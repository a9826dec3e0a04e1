#pragma once
// A burst of particles when the plane crashes, wherever its particle system stands.
#include "engine/core/Handle.h"
#include "engine/core/Component.h"

namespace engine {
class ParticleSystem;
}

namespace orbit {

class ArrowController;

class SpawnOnCrash : public engine::Component {
  ENGINE_COMPONENT(SpawnOnCrash)
 public:
  static constexpr int kBurst = 70;

  engine::Ref<ArrowController> arrow;
  engine::Ref<engine::ParticleSystem> _particleSystem;

  void Start() override;
};

}  // namespace orbit
