#include "play/InputManager.h"

#include "engine/HostPlatform.h"
#include "engine/Input.h"

namespace orbit {
namespace {
// FIXME: ask the UI event system once the UI layer is in; until then nothing is UI.
bool OverUi(int fingerId) {
  (void)fingerId;
  return false;
}
}  // namespace

bool InputManager::TouchDown() const {
  if (!engine::Input::GetMouseButtonDown(0)) return false;
  if (engine::HostPlatform::IsAndroid() || engine::HostPlatform::IsIOS()) return !OverUi(engine::Input::GetTouch(0).fingerId);
  return !OverUi(-1);
}

}  // namespace orbit
