/*
 * Looks up the Camera on its own object once, in Awake, and writes one of two sizes into it;
 * without a camera ApplyConfig changes nothing.
 */
#include "vrellib/CameraConfig.h"

#include "vrellib/Helper.h"

namespace vrel {

void CameraConfig::Awake() {
  auto* camera = GetComponent<engine::Camera>();
  _camera = camera ? camera->Self<engine::Camera>() : engine::Ref<engine::Camera>();
  ApplyConfig();
}

void CameraConfig::ApplyConfig() {
  if (engine::Camera* camera = _camera.Get()) camera->orthographicSize = Helper::FloatP(phone_and_pad.x, phone_and_pad.y);
}

}  // namespace vrel
