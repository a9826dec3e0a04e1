#pragma once
// Gives its camera the orthographic size of phone_and_pad.x on a phone screen and .y on a
// pad, by the phone-or-pad rule, when it is created and on ApplyConfig.
#include "engine/render/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace vrel {

class CameraConfig : public engine::Component {
  ENGINE_COMPONENT(CameraConfig)
 public:
  engine::Vector2 phone_and_pad{5, 5};
  engine::Ref<engine::Camera> _camera;

  void Awake() override;
  void ApplyConfig();
  void Start() override {}
  void Update() override {}
};

}  // namespace vrel
