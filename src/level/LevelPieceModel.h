#pragma once
// One level piece as the level file holds it. Borders and positions are relative to the
// piece's origin; only isEnabled changes after reading (the streaming keeps it).
#include <vector>

#include "level/CircleModel.h"
#include "level/SpikeModel.h"

namespace orbit {

class LevelPieceModel {
 public:
  std::vector<CircleModel> circles;
  std::vector<SpikeModel> spikes;
  float topBorderY = 0;
  float bottomBorderY = 0;
  int levelPieceIndex = 0;  // place in the file, kept through shuffles
  bool isEnabled = false;   // a copy of this piece is laid out
};

}  // namespace orbit
