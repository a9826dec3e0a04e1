#include "play/InputManager.h"

#include "engine/HostPlatform.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"

namespace orbit {

bool InputManager::TouchDown() const {
  if (!engine::Input::GetMouseButtonDown(0)) return false;
  engine::EventSystem& ui = engine::EventSystem::Current();
  if (engine::HostPlatform::IsAndroid() || engine::HostPlatform::IsIOS())
    return !ui.IsPointerOverGameObject(engine::Input::GetTouch(0).fingerId);
  return !ui.IsPointerOverGameObject();
}

}  // namespace orbit
