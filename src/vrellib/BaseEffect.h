#pragma once
// Base of the full-screen image effects on the camera's object. While curShader is set the
// image pass draws the camera picture through `material` with the effect's values on it;
// without a shader it copies the picture unchanged.
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class Material;
class Shader;
}  // namespace engine

namespace vrel {

class BaseEffect : public engine::Component {
  ENGINE_COMPONENT(BaseEffect)
 public:
  std::shared_ptr<engine::Shader> curShader;
  // Made from curShader on first use, or assigned from outside (then drawn as given).
  std::shared_ptr<engine::Material> curMaterial;

  // curMaterial, made once from curShader when absent and kept for the component's life.
  engine::Material* material();

  virtual void Apply() {}

  // GLES 2.0 always renders to textures, so this stays true here; a port to a driver that
  // cannot clears it before the scene starts and every effect then switches itself off.
  static bool SupportsImageEffects();
  static void SetSupportsImageEffects(bool supported);

  void Start() override;
  bool WantsRenderImage() const override { return true; }
  void OnRenderImage(engine::RenderTarget* source, engine::RenderTarget* destination) override;
  void OnDestroy() override;

 protected:
  // Puts the effect's values on the material just before it draws.
  virtual void SetProperties(engine::Material& mat) {}
  // Tweens *field from its value at the tween's start to `to`, in game time, dying with
  // this effect. No ease means the tween library's default.
  engine::Tween TweenFloat(float* field, float to, float time, std::optional<engine::Ease> ease,
                           std::function<void()> callback);
  // curMaterial is the one material() made (or none yet), not one assigned from outside.
  bool OwnsMaterial() const { return !curMaterial || curMaterial == madeMaterial_; }
  // Screen size in pixels, as Helper reads it.
  static engine::Vector2 ScreenSize();

 private:
  // The material material() made; kept on curShader's program when that changes.
  std::shared_ptr<engine::Material> madeMaterial_;
};

}  // namespace vrel
