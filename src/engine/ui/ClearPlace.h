#pragma once
// Where a toast may go: the height nearest a preferred one at which a box, centred across
// the screen, covers none of the buttons a player can see and press.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Engine;

class ClearPlace {
 public:
  // Screen rectangles (pixels, origin bottom-left) of the active, interactable buttons.
  static std::vector<Rect> ButtonRects(const Engine& engine);
  // The box's centre height above the bottom, in pixels, nearest preferredY (tried in steps
  // up and down, kept margin from both edges) where it overlaps no rect; preferredY when
  // no height is clear.
  static float CentreY(Vector2 boxPixels, Vector2 screenPixels, float preferredY, float step, float margin,
                       const std::vector<Rect>& avoid);
};

}  // namespace engine
