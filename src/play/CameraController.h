#pragma once
// Drives the main camera: glides to the height of the ridden circle (or follows a plane
// that has flown out past a world border), shakes after a crash, and drifts its clear
// colour through nine colours without end. Carries the two background layers along.
#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "vrellib/Singleton.h"

namespace engine {
class SpriteRenderer;
}

namespace orbit {

class ArrowController;

class CameraController : public vrel::Singleton<CameraController> {
  ENGINE_COMPONENT(CameraController)
 public:
  CameraController() = default;
  CameraController(const CameraController& o)
      : Singleton(o),
        cameraMovingSpeed(o.cameraMovingSpeed),
        offset(o.offset),
        shakeDuration(o.shakeDuration),
        shakeAmount(o.shakeAmount),
        arrow(o.arrow),
        bg_back(o.bg_back),
        bg_front(o.bg_front),
        seed(o.seed) {}

  float cameraMovingSpeed = 3;  // per second
  float offset = 0;             // camera height above the ridden circle
  float shakeDuration = 1;
  float shakeAmount = 0.1f;
  engine::Ref<ArrowController> arrow;
  engine::Ref<engine::SpriteRenderer> bg_back;
  engine::Ref<engine::SpriteRenderer> bg_front;
  // Of the colour and shake draws; 0 takes one from the clock at the first frame.
  uint32_t seed = 0;

  static constexpr int kColorCount = 9;
  static const std::array<engine::Color, kColorCount> kColors;
  // How fast the camera closes on a plane flying beyond a world border, per second.
  static constexpr float kFlyingFollowRate = 6;
  static constexpr float kBlendSeconds = 10;
  static constexpr float kShakeFade = 0.95f;

  void ShakeCamera();
  engine::Routine Shake();
  engine::Routine ChangeColor(std::vector<engine::Color> colors);

  void Start() override;
  void LateUpdate() override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void SeedOnce();
  void SetClearColor(engine::Color c);
  engine::Vector3 InsideUnitSphere();

  std::mt19937 random_;
  bool seeded_ = false;
};

}  // namespace orbit
