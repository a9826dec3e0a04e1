/*
 * Keeps a fixed pool of shakes and adds their sum to the object's local pose once a frame.
 * ShakeOnce and StartShake take a free slot through Begin and hand out a handle; LateUpdate works
 * out the rest pose, steps the shakes and applies the result, or calls Restore when none is left.
 * The pose and offset written last are remembered, because the next frame needs them to tell the
 * shake apart from other movement.
 */
#include "engine/render/CameraShaker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

ShakeHandle CameraShaker::Begin() {
  // Seeding waits for the first shake, so a seed set after the component is added still counts.
  // Later changes to it have no effect.
  if (!live_.seeded) {
    live_.noise.Reseed(seed);
    live_.random.seed(seed);
    live_.seeded = true;
  }
  for (uint32_t i = 0; i < kMaxShakes; ++i) {
    CameraShakeInstance& s = live_.shakes[i];
    if (!s.IsDone()) continue;
    s.positionInfluence = defaultPositionInfluence;
    s.rotationInfluence = defaultRotationInfluence;
    // Raising the generation makes handles to the slot's earlier shake stale. The slot stays Done
    // until the caller begins the shake, so that must follow at once.
    return ShakeHandle{i, ++live_.generations[i]};
  }
  LogWarning("shake too-many " + std::to_string(kMaxShakes) + " " + name());
  return {};
}

ShakeHandle CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
  ShakeHandle h = Begin();
  if (!h.IsValid()) return h;
  CameraShakeInstance& s = live_.shakes[h.index];
  // A reused slot still holds the previous shake's values, so both are set each time.
  s.magnitude = magnitude;
  s.roughness = roughness;
  // Each shake walks its own stretch of the noise, so two at once do not move in step.
  s.BeginOnce(fadeInTime, fadeOutTime, std::uniform_real_distribution<float>(0, 1000)(live_.random));
  return h;
}

ShakeHandle CameraShaker::StartShake(float magnitude, float roughness, float fadeInTime) {
  ShakeHandle h = Begin();
  if (!h.IsValid()) return h;
  CameraShakeInstance& s = live_.shakes[h.index];
  s.magnitude = magnitude;
  s.roughness = roughness;
  s.BeginSustained(fadeInTime, std::uniform_real_distribution<float>(0, 1000)(live_.random));
  return h;
}

const CameraShakeInstance* CameraShaker::Find(ShakeHandle h) const {
  // Generations start at 0 and are raised before use, so the first handle for a slot carries 1. A
  // handle from an earlier use no longer matches.
  if (!h.IsValid() || h.index >= kMaxShakes || live_.generations[h.index] != h.generation) return nullptr;
  const CameraShakeInstance& s = live_.shakes[h.index];
  return s.IsDone() ? nullptr : &s;
}

void CameraShaker::StopShake(ShakeHandle h, float fadeOutTime) {
  if (auto* s = Get(h)) s->StartFadeOut(fadeOutTime);
}

void CameraShaker::StopAllShakes(float fadeOutTime) {
  for (auto& s : live_.shakes) s.StartFadeOut(fadeOutTime);
}

int CameraShaker::activeShakeCount() const {
  int n = 0;
  for (auto& s : live_.shakes)
    if (!s.IsDone()) ++n;
  return n;
}

Vector3 CameraShaker::restPosition() const {
  Vector3 rest{};
  float rotation = 0;
  RestPose(rest, rotation);
  return rest;
}

void CameraShaker::RestPose(Vector3& rest, float& restRotation) const {
  const Transform& t = transform();
  Vector3 pos = t.localPosition();
  float rot = t.localEulerAngles().z;
  rest = pos;
  restRotation = rot;
  if (!live_.applied) return;
  // Untouched since last frame: the stored rest, exactly; moved by someone: keep their move.
  rest = pos == live_.shakenPosition ? live_.restPosition : pos - live_.offset;
  restRotation = rot == live_.shakenRotation ? live_.restRotation : rot - live_.rotation;
}

void CameraShaker::Apply(Vector3 position, float rotation) {
  Transform& t = transform();
  // Only z is shaken, so x and y are read back and kept.
  Vector3 euler = t.localEulerAngles();
  t.SetLocalPosition(position);
  t.SetLocalEulerAngles({euler.x, euler.y, rotation});
}

void CameraShaker::LateUpdate() {
  Vector3 rest{};
  float restRot = 0;
  // Must run before the fields below are overwritten, since it needs last frame's offset.
  RestPose(rest, restRot);

  float dt = Time::deltaTime();
  Vector3 sum{};
  bool any = false;
  for (auto& s : live_.shakes) {
    if (s.IsDone()) continue;
    sum += s.Step(dt, live_.noise);
    // Asked after Step, which may have just ended the shake.
    any |= !s.IsDone();
  }
  if (!any) {
    Restore();
    return;
  }
  live_.applied = true;
  // The sum's z is a rotation in degrees, so it must not reach the position.
  live_.offset = {sum.x, sum.y, 0};
  live_.rotation = sum.z;
  live_.restPosition = rest;
  live_.restRotation = restRot;
  live_.shakenPosition = rest + live_.offset;
  live_.shakenRotation = restRot + live_.rotation;
  Apply(live_.shakenPosition, live_.shakenRotation);
}

void CameraShaker::Restore() {
  // RestPose removes the offset only while applied is still true, so the flag is cleared
  // afterwards. If nothing was applied, the transform is left untouched.
  if (live_.applied) {
    Vector3 rest{};
    float restRot = 0;
    RestPose(rest, restRot);
    Apply(rest, restRot);
  }
  live_.applied = false;
  live_.offset = {};
  live_.rotation = 0;
}

// The shakes are not ended, only their offset is removed; they go on from the same point if
// LateUpdate runs again.
void CameraShaker::OnDisable() { Restore(); }

}  // namespace engine
