#pragma once
// The two background layers behind the play field: every 2 s a random one of the four
// background images fades in on the front layer over the rear one, then moves behind.
#include <array>
#include <cstdint>
#include <random>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/gfx/Sprite.h"

namespace engine {
class SpriteRenderer;
}

namespace orbit {

class BgController : public engine::Component {
  ENGINE_COMPONENT(BgController)
 public:
  BgController() = default;
  BgController(const BgController& o) : Component(o), bg_back(o.bg_back), bg_front(o.bg_front), seed(o.seed) {}

  static constexpr int kImageCount = 4;
  static constexpr const char* kImageKey = "bg/bg_{0}.png";
  static constexpr float kChangeSeconds = 2;

  std::array<engine::Sprite, kImageCount> all_bgs{};
  engine::Ref<engine::SpriteRenderer> bg_back;
  engine::Ref<engine::SpriteRenderer> bg_front;
  static inline engine::Ref<BgController> Instance;
  engine::RoutineHandle bg_emu;
  // Of the image draws; 0 takes one from the clock.
  uint32_t seed = 0;

  // Both layers back to the origin (the camera's start).
  void ResetBgPos();
  engine::Routine ChangeBg();
  // The image last chosen for the front layer, -1 before the first change.
  int lastChoice() const { return lastChoice_; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  bool CallMethod(std::string_view method) override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  std::mt19937 random_;
  bool seeded_ = false;
  int lastChoice_ = -1;
};

}  // namespace orbit
