#pragma once
// The pieces of the shipped level, as a level designer places them: borders, circles and
// spikes relative to the piece's origin. A negative spike scale is the same spike turned
// half round, and turns clockwise in the game.
#include <vector>

namespace leveltool {

struct CircleSpot {
  float x = 0;
  float y = 0;
  int kind = 1;  // 1 to 4
};

struct SpikeSpot {
  float x = 0;
  float y = 0;
  float scale = 1;
};

struct PieceDesign {
  const char* name = "";
  float bottom = -2;
  float top = 8;
  std::vector<CircleSpot> circles;
  std::vector<SpikeSpot> spikes;
};

// In file order, from gentle to hard.
std::vector<PieceDesign> ShippedPieces();

}  // namespace leveltool
