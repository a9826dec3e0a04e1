#pragma once
// Turns its object about z: one full turn every rotationTime seconds of game time.
#include "engine/core/Component.h"

namespace orbit {

class Rotate : public engine::Component {
  ENGINE_COMPONENT(Rotate)
 public:
  float rotationTime = 1;
  bool isClockWise = false;

  // Degrees to add to the z angle for a frame of dt seconds.
  static float Step(float dt, float rotationTime, bool isClockWise);

  void Update() override;
};

}  // namespace orbit
