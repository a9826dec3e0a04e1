#pragma once
// The colour effect the player chose on the selection panel, applied to the camera picture
// through the game's BaseEffect on the same object. Not stored: every start is Normal.
#include <cstdint>
#include <memory>

#include "engine/core/Handle.h"
#include "vrellib/Singleton.h"

namespace engine {
class Material;
class Shader;
}  // namespace engine

namespace orbit {

class BaseEffect;

class EffectController : public vrel::Singleton<EffectController> {
  ENGINE_COMPONENT(EffectController)
 public:
  enum class EffectType : int32_t { Normal = 0, Gray = 1, Yellow = 2, Drak = 3, Pencle = 4 };
  static constexpr const char* kGrayShader = "Game/GrayEffect";
  static constexpr const char* kYellowShader = "Game/YellowEffect";
  static constexpr const char* kDarkShader = "Game/DarkEffect";
  static constexpr const char* kPencilShader = "Game/PencilEffect";

  // Editor-set, in declared order; a missing shader leaves the picture as it is.
  std::shared_ptr<engine::Shader> gray;
  std::shared_ptr<engine::Shader> yellow;
  std::shared_ptr<engine::Shader> dark;
  std::shared_ptr<engine::Shader> pencle;
  std::shared_ptr<engine::Material> gray_material;
  std::shared_ptr<engine::Material> yellow_material;
  std::shared_ptr<engine::Material> drak_material;
  std::shared_ptr<engine::Material> pencle_material;
  EffectType m_effect_type = EffectType::Normal;
  engine::Ref<BaseEffect> effect;

  // Any value outside Gray..Pencle (Normal included) removes the effect.
  void ChangeEffect(EffectType effect_type);
  void ChangeCameraEffect(std::shared_ptr<engine::Shader> shader, std::shared_ptr<engine::Material> material);

  void Start() override;
};

}  // namespace orbit
