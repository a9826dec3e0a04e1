#pragma once
// Area of a convex polygon after clipping it to an axis-aligned box: what a draw covers of
// its target, for the overdraw counts.
#include <span>

#include "engine/core/Math.h"

namespace engine {

// At most 8 corners; low and high are the box's corners (x, y).
float ClippedArea(std::span<const Vector2> polygon, Vector2 low, Vector2 high);

}  // namespace engine
