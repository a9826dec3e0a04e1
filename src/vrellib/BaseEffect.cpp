#include "vrellib/BaseEffect.h"

#include "vrellib/Helper.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/Screen.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/gfx/Material.h"

namespace vrel {
namespace {
bool& SupportFlag() {
  static bool supported = true;
  return supported;
}
}  // namespace

bool BaseEffect::SupportsImageEffects() { return SupportFlag(); }
void BaseEffect::SetSupportsImageEffects(bool supported) { SupportFlag() = supported; }

engine::Material* BaseEffect::material() {
  // No editor and no scene files here, so the hidden/never-saved flags have nothing to mark.
  if (!curMaterial) {
    curMaterial = std::make_shared<engine::Material>(curShader);
    madeMaterial_ = curMaterial;
  } else if (curMaterial == madeMaterial_ && curMaterial->GetShader() != curShader) {
    // Our own material follows a reassigned shader; one from outside is drawn as given.
    curMaterial->SetShader(curShader);
  }
  return curMaterial.get();
}

void BaseEffect::Start() {
  if (SupportsImageEffects()) return;
  engine::LogWarning(std::string("image effect: unsupported, disabled ") + TypeName() + " on " + name());
  SetEnabled(false);
}

void BaseEffect::OnRenderImage(engine::RenderTarget* source, engine::RenderTarget* destination) {
  engine::RenderSystem& render = gameObject()->engine().GetSystem<engine::RenderSystem>();
  if (!curShader) {
    render.Blit(*source, *destination, nullptr);
    return;
  }
  engine::Material* mat = material();
  SetProperties(*mat);
  render.Blit(*source, *destination, mat);
}

void BaseEffect::OnDestroy() {
  // Stop our tweens here rather than let each find its target gone later.
  if (auto* tweens = gameObject()->engine().FindSystem<engine::TweenManager>())
    tweens->KillTarget(static_cast<const void*>(static_cast<BaseEffect*>(this)));
}

engine::Tween BaseEffect::TweenFloat(float* field, float to, float time, std::optional<engine::Ease> ease,
                                     std::function<void()> callback) {
  engine::Tween t = engine::Tweens::Manager().To([field] { return *field; }, [field](float v) { *field = v; },
                                                 to, time);
  t.SetTarget(Self<BaseEffect>());
  if (ease) t.SetEase(*ease);
  if (callback) t.OnComplete(std::move(callback));
  return t;
}

engine::Vector2 BaseEffect::ScreenSize() { return Helper::ScreenSize(); }

}  // namespace vrel
