#pragma once
// The device's tilt as its accelerometer reads it, in units of g: x to the right of the
// screen, y up it, z out of it, so a phone held upright reads (0, -1, 0) and one lying face
// up (0, 0, -1). Without an accelerometer (a desktop) the arrow keys tilt it, a full tilt
// per key, or a game controller's left stick does; at rest it lies face up.
#include <optional>

#include "engine/core/Math.h"

namespace engine {

class Tilt {
 public:
  static Vector3 acceleration();
  // Tests and tools: a fixed reading until cleared with nullopt.
  static void Inject(std::optional<Vector3> reading);
  // Closes the sensor and controller opened on first use.
  static void Shutdown();
};

}  // namespace engine
