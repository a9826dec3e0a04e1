#pragma once
// Development tool: saves every tenth frame as a PNG into a folder, for making
// trailers and checking motion frame by frame.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace orbit {

class ScreenshotRecorder : public engine::Component {
  ENGINE_COMPONENT(ScreenshotRecorder)
 public:
  std::string folder = "ScreenshotFolder";
  int32_t counter = 0;

  // "<folder>/<frame, at least four digits> shot.png"
  static std::string ShotPath(const std::string& folder, uint64_t frame);

  void Start() override;
  void Update() override;

 private:
  std::string resolved_;
};

}  // namespace orbit
