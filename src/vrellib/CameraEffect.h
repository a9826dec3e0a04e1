#pragma once
// Puts full-screen effects on the main camera on demand and tweens them. One instance for
// the process; it takes the main camera on first use and keeps it until Init or
// SetMainCamera. Without a camera an operation logs one line and does nothing (its
// callback never runs); each returns the effect it drove, or null.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "vrellib/NormalSingleton.h"

namespace engine {
class Texture;
}

namespace vrel {

class BaseEffect;
class BlurEffect;
class CircleEffect;
class ClipEffect;
class GrayEffect;
class MaskEffect;

class CameraEffect : public NormalSingleton<CameraEffect> {
 public:
  CameraEffect() { Init(); }

  engine::Ref<engine::Camera> main_camera;

  void Init();
  void SetMainCamera(engine::Camera* _camera);

  template <class T>
  T* GetOrAddComponent() {
    engine::Camera* camera = main_camera.Get();
    if (!camera) {
      LogNoCamera();
      return nullptr;
    }
    if (T* found = camera->gameObject()->GetComponent<T>()) return found;
    return camera->gameObject()->AddComponent<T>();
  }
  template <class T>
  void DestroyEffect() {
    engine::Camera* camera = main_camera.Get();
    if (!camera) return;
    if (T* found = camera->gameObject()->GetComponent<T>()) camera->gameObject()->engine().Destroy(found);
  }

  GrayEffect* Gray(float time, float from, float to);
  // Never adds one.
  GrayEffect* GetGrayEffect();
  // Linear ease.
  CircleEffect* CircleIn(float time, float from, float to, engine::Vector2 pos, std::function<void()> callback = {});
  // pos is the point's viewport position less 0.5 on both axes.
  CircleEffect* CircleInWithWorldPosition(engine::Vector3 world_position, float time, float from, float to,
                                          std::function<void()> callback = {});
  MaskEffect* MaskIn(std::shared_ptr<engine::Texture> texture, float from, float to, float time,
                     std::optional<engine::Ease> ease, std::function<void()> callback = {});
  // Linear ease.
  BlurEffect* Blur(float from, float to, float time, std::function<void()> callback);
  BlurEffect* Blur(float num);
  // All four sides back to 1, then top and bottom to 1 - height with the default ease.
  ClipEffect* WideScreen(float height, float time, std::function<void()> callback = {});
  void Shake();

 private:
  // Gets or adds T and gives it its shader by name, every call.
  template <class T>
  T* Prepare(std::string_view shaderName) {
    T* effect = GetOrAddComponent<T>();
    if (effect) AssignShader(*effect, shaderName);
    return effect;
  }
  static void AssignShader(BaseEffect& effect, std::string_view shaderName);
  static void LogNoCamera();
};

}  // namespace vrel
