#include "play/InputManager.h"

#include "engine/services/HostPlatform.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/services/ads/HouseAdverts.h"
#include "engine/ui/EventSystem.h"

namespace orbit {

bool InputManager::TouchDown() const {
  if (!engine::Input::GetMouseButtonDown(0)) return false;
  // An advert card takes every tap, the one that closes it included.
  if (engine::HouseAdverts* ads = engine::HouseAdverts::Current(); ads && ads->BlocksInput()) return false;
  // A press in the frame the prompt came up began before the player could see it.
  if (engine::Time::frameCount() <= promptFrame_) return false;
  engine::EventSystem& ui = engine::EventSystem::Current();
  if (engine::Time::unscaledTimeAsDouble() - ui.lastClickTime() < kButtonGuardSeconds) return false;
  if (engine::HostPlatform::IsAndroid() || engine::HostPlatform::IsIOS())
    return !ui.IsPointerOverGameObject(engine::Input::GetTouch(0).fingerId);
  return !ui.IsPointerOverGameObject();
}

void InputManager::PromptShown() { promptFrame_ = engine::Time::frameCount(); }

}  // namespace orbit
