#pragma once
// Keeps the distance to player that it had at its first frame, on all three axes.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace vrel {

class CameraFollow2D : public engine::Component {
  ENGINE_COMPONENT(CameraFollow2D)
 public:
  engine::Ref<engine::GameObject> player;
  engine::Vector3 offset{};

  void Start() override;
  void LateUpdate() override;
};

}  // namespace vrel
