#pragma once
// The library's generic start-up controller: makes the advert facade and the player
// record, hands the player id to analytics and opens the scene the app settings name.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace vrel {

class LogoUIController : public engine::Component {
  ENGINE_COMPONENT(LogoUIController)
 public:
  static constexpr float kFirstWait = 0.3f;
  static constexpr float kSecondWait = 1.0f;

  // Editor-set; AppInfo's first_scene_name replaces it when the record names one.
  std::string next_scene_name;

  void Start() override;
  engine::Routine ShowAni();
};

}  // namespace vrel
