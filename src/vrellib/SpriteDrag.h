#pragma once
// Moves its sprite with the finger: every frame of a hold in which the pointer is on one of
// the object's colliders, the object goes under the pointer (its z kept). A drag that
// starts beside the sprite leaves it alone.
#include <cstdint>

#include "engine/render/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace vrel {

class SpriteDrag : public engine::Component {
  ENGINE_COMPONENT(SpriteDrag)
 public:
  engine::Ref<engine::Camera> rayCastCamera;
  uint32_t layerMask = 0xFFFFFFFFu;  // every layer

  void Update() override;
};

}  // namespace vrel
