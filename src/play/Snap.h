#pragma once
// Scene-building aid: aligns its object on a grid. It acts only before play starts,
// so a scene built in code can snap its pieces and play leaves them alone.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace orbit {

class Snap : public engine::Component {
  ENGINE_COMPONENT(Snap)
 public:
  engine::Vector3 snap{1, 1, 1};
  engine::Vector3 offset{0, 0, 0};

  void SnapPosition();
  // Nearest whole number, halves to the even neighbour.
  static float RoundHalfEven(float v);

  void Start() override { playing_ = true; }

 private:
  bool playing_ = false;
};

}  // namespace orbit
