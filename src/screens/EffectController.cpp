/*
 * Switches the colour effect of the camera picture by swapping the shader and material on the
 * BaseEffect beside it. Start finds that component and clears it; after that ChangeEffect records
 * the choice and passes the matching pair to ChangeCameraEffect. Without the component a choice is
 * still recorded, but the picture does not change.
 */
#include "screens/EffectController.h"

#include <utility>

#include "engine/gfx/Material.h"
#include "engine/gfx/Shader.h"
#include "screens/BaseEffect.h"

namespace orbit {

void EffectController::Start() {
  if (BaseEffect* own = GetComponent<BaseEffect>()) effect = own->Self<BaseEffect>();
  m_effect_type = EffectType::Normal;
  // Clears any pair the scene left on the effect, so the picture agrees with the Normal set above.
  ChangeCameraEffect(nullptr, nullptr);
}

void EffectController::ChangeEffect(EffectType effect_type) {
  m_effect_type = effect_type;
  switch (effect_type) {
    case EffectType::Gray: ChangeCameraEffect(gray, gray_material); break;
    case EffectType::Yellow: ChangeCameraEffect(yellow, yellow_material); break;
    case EffectType::Drak: ChangeCameraEffect(dark, drak_material); break;
    case EffectType::Pencle: ChangeCameraEffect(pencle, pencle_material); break;
    default: ChangeCameraEffect(nullptr, nullptr); break;
  }
}

void EffectController::ChangeCameraEffect(std::shared_ptr<engine::Shader> shader,
                                          std::shared_ptr<engine::Material> material) {
  BaseEffect* target = effect.Get();
  if (!target) return;
  target->curShader = std::move(shader);
  target->curMaterial = std::move(material);
}

}  // namespace orbit
