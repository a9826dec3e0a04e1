/*
 * Predicts a launch by sweeping the plane's collider shape along the orbit's tangent and
 * classifying the first circle or obstacle met. Predict builds the launch pose from an orbit
 * angle, PredictNow reads it from the plane's transform, and both end in Cast, which fills the
 * PilotShot. Takes then judges a shot by its height gain, while TakesAt and ShouldTap also demand
 * that slightly earlier and later launches reach the same circle. A shot holds raw pointers into
 * the scene, so use it only while those objects live.
 */
#include "play/Pilot.h"

#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/TriggerWorld.h"
#include "play/ArrowController.h"
#include "play/CircleController.h"
#include "play/Layers.h"

namespace orbit {
namespace {

// World borders are left out of the mask, so a flight that would meet only a border counts as
// Leaves.
constexpr uint32_t kFieldMask = Layers::Bit(Layers::kCircle) | Layers::Bit(Layers::kObstacle);
constexpr uint32_t kObstacleMask = Layers::Bit(Layers::kObstacle);

const engine::Collider2D* RiddenCollider(const CircleController& ridden) {
  return ridden.GetComponent<engine::Collider2D>();
}

}  // namespace

// With centre (0, 0), radius 2 and angle 0 the position is (2, 0) either way, and the rotation is
// 180 degrees clockwise or 0 counter-clockwise.
engine::Transform2D Pilot::OrbitPose(engine::Vector2 centre, float rideRadius, float angle, bool clockwise) {
  // As the plane's orbit step places it.
  return engine::Transform2D{
      .position = {centre.x + std::cos(angle) * rideRadius, centre.y + std::sin(angle) * rideRadius},
      .rotation = (clockwise ? angle + 3.1415927f : angle) * 57.29578f,
      .scale = {1, 1}};
}

// The plane's own collider reference comes first; the lookup on its object is the fallback.
engine::TriggerShape Pilot::PlaneShape(const ArrowController& arrow) {
  if (const auto* collider = arrow.col2D.Get()) return collider->Shape();
  if (const auto* collider = arrow.GetComponent<engine::Collider2D>()) return collider->Shape();
  return engine::PolygonShape{};
}

PilotShot Pilot::Cast(const engine::TriggerShape& planeShape, const engine::Transform2D& start,
                      engine::Vector2 direction, const CircleController& ridden, float speed) const {
  PilotShot shot;
  shot.start = start;
  shot.direction = direction;
  // The flight starts at the ridden circle's rim, so its collider is skipped or it could be the
  // first thing hit.
  const engine::Collider2D* skip = RiddenCollider(ridden);
  auto first = engine::Physics2D::ShapeCast(planeShape, start, direction, maxDistance, kFieldMask, skip);
  // A miss keeps the default outcome, Leaves, with the start and direction already filled in.
  if (!first || !first->collider) return shot;
  shot.hit = first->collider;
  shot.distance = first->distance;
  engine::GameObject* g = first->collider->gameObject();
  // Landing needs both the tag and the controller; a collider on the circle layer lacking either
  // counts as a crash.
  auto* circle = g && g->CompareTag("Circle") ? g->GetComponent<CircleController>() : nullptr;
  if (!circle) {
    shot.outcome = PilotShot::Outcome::Crashes;
    return shot;
  }
  // The physics step that finds the circle may also find an obstacle just past it, and the
  // order of the two contacts is not the order along the flight: count that as a crash.
  float reach = first->distance + speed * engine::TriggerWorld::kFixedStep + stepMargin;
  // Casts again from the launch point, for obstacles only. With contact at 3, speed 10 and a step
  // of 0.02, the reach would be 3 + 0.2 + 0.05 = 3.25.
  auto behind = engine::Physics2D::ShapeCast(planeShape, start, direction, reach, kObstacleMask, skip);
  if (behind && behind->collider) {
    shot.outcome = PilotShot::Outcome::Crashes;
    shot.hit = behind->collider;
    shot.distance = behind->distance;
    return shot;
  }
  shot.outcome = PilotShot::Outcome::Lands;
  shot.circle = circle;
  // The landing's sense: which side of the flight line the centre lies on (the same all
  // along the line, so the depth of the contact does not matter).
  engine::Vector2 contact = start.position + direction * first->distance;
  engine::Vector2 d = circle->transform().position().xy() - contact;
  // The sign of a cross product gives the side. Flying up (0, 1) with the centre at d = (1, 2)
  // gives 1 * 1 - 2 * 0 = 1, so the centre is on the right and the ride clockwise. A dead-centre
  // hit gives 0 and also counts as clockwise.
  shot.clockwise = d.x * direction.y - d.y * direction.x >= 0;
  return shot;
}

PilotShot Pilot::Predict(const engine::TriggerShape& planeShape, const CircleController& ridden, float angle,
                         bool clockwise, float speed) const {
  float rideRadius = ridden.Radius() - ArrowController::circleBorderWidth;
  engine::Transform2D start = OrbitPose(ridden.transform().position().xy(), rideRadius, angle, clockwise);
  // Launching at speed 1 yields a unit direction, so cast distances are in world units; the real
  // speed only affects the obstacle margin.
  return Cast(planeShape, start, ArrowController::LaunchVelocity(angle, clockwise, 1), ridden, speed);
}

PilotShot Pilot::PredictNow(const ArrowController& arrow) const {
  const CircleController* ridden = arrow.circle.Get();
  if (!ridden || !arrow.currentRotationX) return {};
  // The plane stands where its last orbit step put it, which is where the flight starts.
  const engine::Transform& t = arrow.transform();
  engine::Vector3 p = t.position();
  engine::Vector3 s = t.lossyScale();
  engine::Transform2D start{.position = {p.x, p.y}, .rotation = t.eulerAngles().z, .scale = {s.x, s.y}};
  engine::Vector2 direction = ArrowController::LaunchVelocity(*arrow.currentRotationX, arrow.movingClockwise, 1);
  return Cast(PlaneShape(arrow), start, direction, *ridden, arrow.linearVelocity);
}

bool Pilot::Takes(const PilotShot& shot, const CircleController& ridden) const {
  // The ridden circle is refused here too, so the rule also holds for shots not made by Cast.
  if (shot.outcome != PilotShot::Outcome::Lands || !shot.circle || shot.circle == &ridden) return false;
  float rise = shot.circle->transform().position().y - ridden.transform().position().y;
  // Both limits are inclusive. From a circle at y 2, one at 2.4 rises too little, while one at 11
  // rises exactly 9 and is accepted.
  return rise >= minRise && rise <= maxRise;
}

bool Pilot::TakesAt(const engine::TriggerShape& planeShape, const CircleController& ridden, float angle,
                    bool clockwise, float speed, PilotShot* out) const {
  PilotShot shot = Predict(planeShape, ridden, angle, clockwise, speed);
  // The caller gets the middle shot even when the answer is false, so it can see why.
  if (out) *out = shot;
  if (!Takes(shot, ridden)) return false;
  for (float side : {-1.f, 1.f}) {
    PilotShot near = Predict(planeShape, ridden, angle + side * angleTolerance, clockwise, speed);
    // Landing is not enough: neighbours reaching different circles mean that a small timing error
    // changes the target.
    if (!Takes(near, ridden) || near.circle != shot.circle) return false;
  }
  return true;
}

bool Pilot::ShouldTap(const ArrowController& arrow) const {
  const CircleController* ridden = arrow.circle.Get();
  if (!ridden || !arrow.currentRotationX || arrow.ArrowState() == ArrowController::State::DEAD) return false;
  // The same test as TakesAt, but the middle shot starts from the plane's actual pose. The two
  // neighbouring casts run only once that shot has passed.
  PilotShot now = PredictNow(arrow);
  if (!Takes(now, *ridden)) return false;
  engine::TriggerShape shape = PlaneShape(arrow);
  for (float side : {-1.f, 1.f}) {
    PilotShot near = Predict(shape, *ridden, *arrow.currentRotationX + side * angleTolerance, arrow.movingClockwise,
                             arrow.linearVelocity);
    if (!Takes(near, *ridden) || near.circle != now.circle) return false;
  }
  return true;
}

}  // namespace orbit
