/*
 * Apply moves the object to its phone or pad position, and Save stores the current position in
 * this platform's field. Both use anchoredPosition on a RectTransform and the local position
 * otherwise.
 */
#include "vrellib/PositionConfig.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "vrellib/Helper.h"

namespace vrel {

void PositionConfig::Apply() {
  const engine::Vector2 v = Helper::Vector2P(phone_pos, pad_pos);
  if (auto* rect = GetComponent<engine::RectTransform>()) {
    rect->anchoredPosition = v;
    return;
  }
  // The presets hold only x and y, so the object's depth is carried over.
  const float z = transform().localPosition().z;
  transform().SetLocalPosition({v.x, v.y, z});
}

void PositionConfig::Save() {
  engine::Vector2 now;
  if (auto* rect = GetComponent<engine::RectTransform>()) now = rect->anchoredPosition;
  else now = transform().localPosition().xy();
  (Helper::GetPlatForm() == Helper::PlatForm::PHONE ? phone_pos : pad_pos) = now;
}

}  // namespace vrel
