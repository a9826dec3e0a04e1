#pragma once
// One spike of a level piece: its place relative to the piece's origin and its size factor,
// applied to both width and height.
#include "engine/core/Math.h"

namespace orbit {

class SpikeModel {
 public:
  SpikeModel(engine::Vector2 position_, float scale_) : position(position_), scale(scale_) {}

  bool operator==(const SpikeModel&) const = default;

  engine::Vector2 position;
  float scale = 0;
};

}  // namespace orbit
