#include "play/Rotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace orbit {

float Rotate::Step(float dt, float time, bool clockwise) {
  // A zero turn time would spin infinitely fast; standing still is the sane reading.
  if (time == 0) return 0;
  return dt * 360.f / time * (clockwise ? -1.f : 1.f);
}

void Rotate::Update() {
  engine::Vector3 e = transform().eulerAngles();
  transform().SetEulerAngles({e.x, e.y, e.z + Step(engine::Time::smoothDeltaTime(), rotationTime, isClockWise)});
}

}  // namespace orbit
