/*
 * Finds or adds an effect component on the held camera's object, gives it its shader, sets the
 * start values and starts a tween towards the end values. The effect calls share that path through
 * Prepare, which yields null when the camera reference is empty, and they pass that null on to
 * their caller. Because a component already on the camera is reused, a repeated call drives the
 * same effect instance again. Shake stands apart: it needs no shader and works with the engine's
 * own shaker component.
 */
#include "vrellib/CameraEffect.h"

#include "engine/render/CameraShaker.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/gfx/ShaderStore.h"
#include "vrellib/BaseEffect.h"
#include "vrellib/BlurEffect.h"
#include "vrellib/CircleEffect.h"
#include "vrellib/ClipEffect.h"
#include "vrellib/GrayEffect.h"
#include "vrellib/MaskEffect.h"

namespace vrel {

// With no main camera at this moment the reference stays empty, and effect calls return null until
// a later Init or SetMainCamera fills it.
void CameraEffect::Init() { SetMainCamera(engine::Camera::main()); }

void CameraEffect::SetMainCamera(engine::Camera* _camera) {
  main_camera = _camera ? _camera->Self<engine::Camera>() : engine::Ref<engine::Camera>();
}

GrayEffect* CameraEffect::Gray(float time, float from, float to) {
  GrayEffect* effect = Prepare<GrayEffect>("Vrel/GrayEffect");
  if (!effect) return nullptr;
  effect->grayScaleAmount = from;
  effect->GrayTo(time, to);
  return effect;
}

GrayEffect* CameraEffect::GetGrayEffect() {
  engine::Camera* camera = main_camera.Get();
  return camera ? camera->gameObject()->GetComponent<GrayEffect>() : nullptr;
}

CircleEffect* CameraEffect::CircleIn(float time, float from, float to, engine::Vector2 pos,
                                     std::function<void()> callback) {
  CircleEffect* effect = Prepare<CircleEffect>("Vrel/CircleEffect");
  if (!effect) return nullptr;
  // The start value must be in place before Act, because the tween begins from whatever the field
  // holds at that time.
  effect->_amount = from;
  effect->pos_x = pos.x;
  effect->pos_y = pos.y;
  effect->Act(time, to, std::move(callback), engine::Ease::Linear);
  return effect;
}

CircleEffect* CameraEffect::CircleInWithWorldPosition(engine::Vector3 world_position, float time, float from,
                                                      float to, std::function<void()> callback) {
  engine::Camera* camera = main_camera.Get();
  if (!camera) {
    LogNoCamera();
    return nullptr;
  }
  engine::Vector3 viewport = camera->WorldToViewportPoint(world_position);
  // Viewport coordinates put the screen's centre at 0.5, while CircleIn wants an offset from the
  // centre: a point at (0.75, 0.5) becomes (0.25, 0).
  return CircleIn(time, from, to, {viewport.x - 0.5f, viewport.y - 0.5f}, std::move(callback));
}

MaskEffect* CameraEffect::MaskIn(std::shared_ptr<engine::Texture> texture, float from, float to, float time,
                                 std::optional<engine::Ease> ease, std::function<void()> callback) {
  MaskEffect* effect = Prepare<MaskEffect>("Vrel/MaskEffect");
  if (!effect) return nullptr;
  effect->blendTexture = std::move(texture);
  effect->Act(from, to, time, ease, std::move(callback));
  return effect;
}

BlurEffect* CameraEffect::Blur(float from, float to, float time, std::function<void()> callback) {
  BlurEffect* effect = Prepare<BlurEffect>("Vrel/BlurEffect");
  if (!effect) return nullptr;
  effect->_blur = from;
  effect->Act(time, to, std::move(callback), engine::Ease::Linear);
  return effect;
}

BlurEffect* CameraEffect::Blur(float num) {
  BlurEffect* effect = Prepare<BlurEffect>("Vrel/BlurEffect");
  // Takes effect without a tween. BlurEffect limits the value to 0..10, so 15 is drawn as 10.
  if (effect) effect->_blur = num;
  return effect;
}

ClipEffect* CameraEffect::WideScreen(float height, float time, std::function<void()> callback) {
  ClipEffect* effect = Prepare<ClipEffect>("Vrel/ClipEffect");
  if (!effect) return nullptr;
  // Clears the bars of an earlier call, so the tween starts from a full picture: with height 0.1
  // top and bottom go from 1 to 0.9.
  effect->Reset();
  effect->Wide(height, time, std::move(callback), std::nullopt);
  return effect;
}

void CameraEffect::Shake() {
  // Asks the engine for its main camera and does not use main_camera, so SetMainCamera has no
  // influence on which camera shakes.
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    LogNoCamera();
    return;
  }
  engine::GameObject* go = camera->gameObject();
  auto* shaker = go->GetComponent<engine::CameraShaker>();
  // The shaker stays on the camera's object, and later calls find it there.
  if (!shaker) shaker = go->AddComponent<engine::CameraShaker>();
  shaker->ShakeOnce(1.f, 1.f, 0.5f, 2.f);
}

void CameraEffect::AssignShader(BaseEffect& effect, std::string_view shaderName) {
  // Without a GL context there is no shader store: the effect holds its values and copies.
  engine::ShaderStore* shaders = engine::RenderSystem::Get().shaders();
  effect.curShader = shaders ? shaders->Find(shaderName) : nullptr;
}

void CameraEffect::LogNoCamera() { engine::LogWarning("CameraEffect: no main camera"); }

}  // namespace vrel
