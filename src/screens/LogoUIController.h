#pragma once
// The start-up scene's controller: makes the long-lived services, reports the start,
// prepares what the main scene draws while the logo shows, preloads the backgrounds and
// then loads the main scene.
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class UiImage;
class WebRequest;
}  // namespace engine

namespace orbit {

class LogoUIController : public engine::Component {
  ENGINE_COMPONENT(LogoUIController)
 public:
  static constexpr const char* kStartEvent = "StartGame";
  static constexpr const char* kNextScene = "Scene";
  static constexpr float kLoginDelay = 0.5f;
  static constexpr float kBeforeBackgrounds = 1.0f;
  static constexpr float kAfterBackgrounds = 2.0f;

  // Editor-set, in declared order.
  engine::Ref<engine::UiImage> logo;
  std::string token;                                // not used
  std::shared_ptr<engine::WebRequest> upload_task;  // not used
  // Makes what the main scene draws ready behind the logo; the scene builder sets it.
  std::function<void()> prepare;

  void Start() override;
  void Update() override;
  engine::Routine ShowAni();

  // "screen_shoot_" + width + "x" + height + ".png", in the writable folder.
  static std::string ScreenshotName(int width, int height);
};

}  // namespace orbit
