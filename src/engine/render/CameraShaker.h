#pragma once
// Shakes its object (the camera) by the sum of its running shakes, in LateUpdate, around
// a rest position: each frame the rest is where the object is now minus the offset put on
// it last frame, so code that moves the camera keeps its moves. When the last shake ends,
// or the shaker is disabled, the object is put back exactly on its rest. Game time.
#include <array>
#include <cstdint>
#include <random>

#include "engine/render/CameraShakeInstance.h"
#include "engine/core/Component.h"
#include "engine/core/PerlinNoise.h"

namespace engine {

class CameraShaker : public Component {
  ENGINE_COMPONENT(CameraShaker)
 public:
  static constexpr int kMaxShakes = 16;

  Vector2 defaultPositionInfluence{0.15f, 0.15f};
  float defaultRotationInfluence = 1;
  uint32_t seed = 1;  // noise and start points; read at the first shake

  // Invalid handle (one log line) when kMaxShakes are already running.
  ShakeHandle ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
  // Holds until StopShake.
  ShakeHandle StartShake(float magnitude, float roughness, float fadeInTime);
  void StopShake(ShakeHandle handle, float fadeOutTime);
  void StopAllShakes(float fadeOutTime);
  bool IsShaking(ShakeHandle handle) const { return Find(handle) != nullptr; }
  // The running shake, to change its magnitude or influences; null once it has ended.
  CameraShakeInstance* Get(ShakeHandle handle) { return const_cast<CameraShakeInstance*>(Find(handle)); }
  int activeShakeCount() const;

  // What was put on the object this frame, and where it rests without it.
  Vector3 currentOffset() const { return live_.offset; }
  float currentRotation() const { return live_.rotation; }
  Vector3 restPosition() const;

  void LateUpdate() override;
  void OnDisable() override;

 private:
  const CameraShakeInstance* Find(ShakeHandle h) const;
  ShakeHandle Begin();
  void RestPose(Vector3& rest, float& restRotation) const;
  void Apply(Vector3 position, float rotation);
  void Restore();

  struct Live {
    Live() = default;
    Live(const Live&) {}
    Live& operator=(const Live&) = delete;
    std::array<CameraShakeInstance, kMaxShakes> shakes{};
    std::array<uint32_t, kMaxShakes> generations{};
    PerlinNoise noise;
    std::mt19937 random;
    bool seeded = false;
    // Applied this frame: offset and rotation, and the pose they made.
    bool applied = false;
    Vector3 offset{};
    float rotation = 0;
    Vector3 restPosition{};
    float restRotation = 0;
    Vector3 shakenPosition{};
    float shakenRotation = 0;
  };
  Live live_;
};

}  // namespace engine
