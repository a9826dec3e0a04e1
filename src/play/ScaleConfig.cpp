/*
 * Applies one uniform scale, picked by the FloatP helper, only when the object carries a sprite
 * renderer.
 */
#include "play/ScaleConfig.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "vrellib/Helper.h"

namespace orbit {

void ScaleConfig::Start() {
  float s = vrel::Helper::FloatP(kPhoneScale, kPadScale);
  if (GetComponent<engine::SpriteRenderer>()) transform().SetLocalScale({s, s, s});
}

}  // namespace orbit
