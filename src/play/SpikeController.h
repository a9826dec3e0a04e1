#pragma once
// A turning spike: its image and the image's shadow turn together; the shadow keeps a
// fixed world offset whatever the spike's scale.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace orbit {

class SpikeController : public engine::Component {
  ENGINE_COMPONENT(SpikeController)
 public:
  engine::Ref<engine::GameObject> spikeSprite;
  engine::Ref<engine::GameObject> spikeShadowSprite;
  float rotationTime = 4;
  bool isClockWise = false;

  // World offset of the shadow, right and down.
  static constexpr float kShadowOffset = 0.04f;

  void FixShadowPosition();
  void Update() override;
  void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace orbit
