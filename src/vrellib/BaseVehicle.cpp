/*
 * Moves an object by summing steering forces into _acceleration during a frame and then folding
 * that sum into velocity and position. TakePose loads the starting pose and velocity; after that
 * Update is the driver: it may move the target, lets UpdateLogic add force, integrates, clears the
 * sums and writes the transform. The private fields are the source of truth, so a position set on
 * the transform from outside is overwritten by the next Update.
 */
#include "vrellib/BaseVehicle.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"

namespace vrel {
namespace {

engine::Vector2 Capped(engine::Vector2 v, float cap) {
  return v.Magnitude() >= cap ? v.Normalized() * cap : v;
}

}  // namespace

void BaseVehicle::InitTarget(engine::Vector2 pos) {
  // An existing Target is moved, not replaced, so others holding the same shared pointer see the
  // new point.
  if (!target) target = std::make_shared<Target>();
  target->position = pos;
}

// The cap applies to each call, not to the sum: two forces in one frame can add up to twice
// max_force.
void BaseVehicle::ApplyForce(engine::Vector2 force) { _acceleration += Capped(force, max_force); }

void BaseVehicle::ApplyTurn(float force) { _angerAcceleration += force; }

// Steers by the difference between wanted and current velocity. With the defaults, from rest and a
// far target to the right, desired is (0.1, 0), and ApplyForce cuts the steer to 0.01, so top
// speed takes about ten frames.
void BaseVehicle::Seek(const Target& t) {
  const engine::Vector2 desired = (t.position - _position).Normalized() * MAX_SPEED;
  engine::Vector2 steer = desired - _velocity;
  if (steer.Magnitude() > MAX_SPEED) steer = steer.Normalized() * MAX_SPEED;
  ApplyForce(steer);
}

void BaseVehicle::Flee(const Target& t) {
  const engine::Vector2 desired = (_position - t.position).Normalized() * MAX_SPEED;
  engine::Vector2 steer = desired - _velocity;
  if (steer.Magnitude() > MAX_SPEED) steer = steer.Normalized() * MAX_SPEED;
  ApplyForce(steer);
}

void BaseVehicle::Arriving(const Target& t) {
  const engine::Vector2 d = t.position - _position;
  const float r = d.Magnitude();
  // Inside slowRadius the wanted speed shrinks with the distance: with slowRadius 1, r = 0.5 gives
  // 0.05 and r near 1 gives almost 0.1, which meets the default MAX_SPEED without a jump.
  const float speed = r < slowRadius ? slowRadius * std::min(r, 1.f) * 0.1f : MAX_SPEED;
  ApplyForce(Capped(d.Normalized() * speed - _velocity, max_force));
}

void BaseVehicle::UpdateLogic() {
  if (playerType == PlayerType::Controller) {
    UpdateController();
    return;
  }
  if (!target) return;
  switch (moveType) {
    case MoveType::Seek: Seek(*target); break;
    case MoveType::Arrive: Arriving(*target); break;
    case MoveType::Flee: Flee(*target); break;
    case MoveType::None: break;
  }
}

void BaseVehicle::UpdateController() {
  float axis = 0;
  if (engine::Input::GetKey(SDLK_RIGHT) || engine::Input::GetKey(SDLK_d)) axis += 1;
  if (engine::Input::GetKey(SDLK_LEFT) || engine::Input::GetKey(SDLK_a)) axis -= 1;
  _angerAcceleration -= axis;
  if (engine::Input::GetKeyDown(SDLK_SPACE)) _velocity = _acceleration = {};
}

// Radians, unlike Heading, though also measured from straight up and positive to the left: (1, 0)
// gives about -1.57. At rest the old orientation is kept.
float BaseVehicle::GetNewOrientation(float currentOrientation, engine::Vector2 velocity) {
  if (velocity.Magnitude() <= 0) return currentOrientation;
  return std::atan2(-velocity.x, velocity.y);
}

void BaseVehicle::UpdateSteer(const SteeringOutput& steer, float time) {
  // Position moves with the velocity from before this step; Update does it the other way round.
  _position += _velocity * time;
  _velocity += steer.linear * time;
  CapSpeed();
}

float BaseVehicle::Heading(engine::Vector2 velocity) {
  // A vector at rest has no angle to anything: 0, not the 90 that acos(0) would give.
  if (velocity.Magnitude() <= 1e-5f) return 0;
  // Angle is unsigned, 0 to 180, so the side comes from crossZ. Straight down has crossZ 0, which
  // is not above 0, and so yields -180.
  const float angle = engine::Vector2::Angle({0, 1}, velocity);
  const float crossZ = -velocity.x;  // (0, 1, 0) x (v, 0)
  return crossZ > 0 ? angle : -angle;
}

// Runs on every enable too, so a re-enabled vehicle picks up where its transform now stands and
// restarts with origin_velocity.
void BaseVehicle::TakePose() {
  const engine::Vector3 p = transform().localPosition();
  _position = {p.x, p.y};
  _velocity = origin_velocity;
  _angerVelocity = origin_angle_velocity;
  _rotation = transform().localEulerAngles().z;
}

void BaseVehicle::Start() { TakePose(); }
void BaseVehicle::OnEnable() { TakePose(); }

void BaseVehicle::CapSpeed() {
  if (_velocity.Magnitude() >= MAX_SPEED) _velocity = _velocity.Normalized() * MAX_SPEED;
}

void BaseVehicle::Update() {
  if (target && engine::Input::GetMouseButtonDown(0)) {
    if (engine::Camera* camera = engine::Camera::main()) {
      const engine::Vector2 mouse = engine::Input::mousePosition();
      const engine::Vector3 world = camera->ScreenToWorldPoint({mouse.x, mouse.y, 0});
      target->position = {world.x, world.y};
    }
  }
  UpdateLogic();
  _velocity += _acceleration;
  CapSpeed();
  _rotation = Heading(_velocity);
  _position += _velocity;
  // Forces last one frame; without this reset they would pile up and keep accelerating the
  // vehicle.
  _acceleration = {};
  _angerAcceleration = 0;
  _angerVelocity = 0;
  transform().SetLocalPosition({_position.x, _position.y, 0});
  transform().SetLocalEulerAngles({0, 0, _rotation});
}

}  // namespace vrel
