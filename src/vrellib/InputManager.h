#pragma once
// The library's general input: a held pointer raises left-half or right-half events every
// frame of the hold, on-screen buttons relay their presses as events, and the tilt is
// sampled on every 11th physics step while is_accelerate is set.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "vrellib/Singleton.h"

namespace engine {
class AudioClip;
}

namespace vrel {

class InputManager : public Singleton<InputManager> {
  ENGINE_COMPONENT(InputManager)
 public:
  InputManager() = default;
  InputManager(const InputManager& o);
  ~InputManager() override;

  engine::Event<> on_left_event;
  engine::Event<> on_right_event;
  engine::Event<> on_touch_down_event;
  engine::Event<> on_touch_up_event;
  engine::Event<float> on_mirco_event;
  engine::Event<engine::Vector3> on_accelerate_event;
  int32_t accelerate_sample_index = 0;
  static constexpr int32_t MAX_ACCELETE_SAMPLE_NUM = 10;
  bool is_get_micro = false;
  bool is_accelerate = false;
  static constexpr int32_t MAX_SAMPLE_NUM = 10;
  std::string device;
  std::shared_ptr<const engine::AudioClip> micRecord;

  void OnLeft();
  void OnRight();
  void OnTouchDown();
  void OnTouchUp();
  // The primary pointer went down this frame outside any UI element.
  static bool TouchDown();

  void Awake() override {}
  void Start() override {}
  void Update() override;
  // Each fixed physics step.
  void FixedUpdate();
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Components get no fixed step of their own: this system brings it.
  struct FixedTicker : engine::EngineSystem {
    InputManager* owner = nullptr;
    void FixedStep(float) override { owner->FixedUpdate(); }
  };
  FixedTicker ticker_;
  bool ticking_ = false;
};

}  // namespace vrel
