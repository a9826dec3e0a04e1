/*
 * Rounds each coordinate to a multiple of its grid step, then adds the offset. A zero step on one
 * axis stops the whole snap.
 */
#include "play/Snap.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace orbit {

float Snap::RoundHalfEven(float v) {
  float down = std::floor(v);
  float frac = v - down;
  if (frac < 0.5f) return down;
  if (frac > 0.5f) return down + 1;
  // An exact half: 2.5 goes to 2 and 3.5 to 4.
  return std::fmod(down, 2.f) == 0 ? down : down + 1;
}

void Snap::SnapPosition() {
  if (playing_ || snap.x == 0 || snap.y == 0 || snap.z == 0) return;
  engine::Vector3 p = transform().position();
  transform().SetPosition({RoundHalfEven(p.x / snap.x) * snap.x + offset.x,
                           RoundHalfEven(p.y / snap.y) * snap.y + offset.y,
                           RoundHalfEven(p.z / snap.z) * snap.z + offset.z});
}

}  // namespace orbit
