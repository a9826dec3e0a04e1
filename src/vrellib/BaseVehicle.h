#pragma once
// Steers its object in the plane towards (Seek), away from (Flee) or onto (Arrive) a target
// point with capped speed and force, facing where it goes. Every quantity is per frame, so
// the motion runs faster at higher frame rates. A press of the primary pointer moves the
// target of every vehicle to the pressed point. Without a target a vehicle only drifts.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vrel {

class BaseVehicle : public engine::Component {
  ENGINE_COMPONENT(BaseVehicle)
 public:
  enum class PlayerType : int32_t { Controller = 0, AI = 1 };
  enum class MoveType : int32_t { None = 0, Seek = 1, Arrive = 2, Flee = 3 };
  struct Target {
    engine::Vector2 position{};
  };
  struct SteeringOutput {
    engine::Vector2 linear{};
    float angular = 0;
    SteeringOutput(engine::Vector2 linear_, float angular_) : linear(linear_), angular(angular_) {}
  };

  std::shared_ptr<Target> target;
  PlayerType playerType = PlayerType::AI;
  MoveType moveType = MoveType::None;
  float MAX_SPEED = 0.1f;
  float max_force = 0.01f;
  engine::Vector2 _position{};
  float _rotation = 0;  // degrees about z
  engine::Vector2 _acceleration{};
  engine::Vector2 _velocity{};
  float _angerAcceleration = 0;
  float _angerVelocity = 0;
  engine::Vector2 origin_velocity{};
  float origin_angle_velocity = 0;
  float resist_force = 0.1f;
  float slowRadius = 1;
  float targetRadius = 0.2f;
  float timeToTarget = 1;

  engine::Vector2 _Position() const { return _position; }
  void _Position(engine::Vector2 v) { _position = v; }
  float _Rotation() const { return _rotation; }
  void _Rotation(float v) { _rotation = v; }
  engine::Vector2 _Acceleration() const { return _acceleration; }
  void _Acceleration(engine::Vector2 v) { _acceleration = v; }
  engine::Vector2 _Velocity() const { return _velocity; }
  void _Velocity(engine::Vector2 v) { _velocity = v; }

  void InitTarget(engine::Vector2 pos);
  void ApplyForce(engine::Vector2 force);
  void ApplyTurn(float force);
  void Seek(const Target& t);
  void Flee(const Target& t);
  void Arriving(const Target& t);
  void UpdateLogic();
  void UpdateController();
  static float GetNewOrientation(float currentOrientation, engine::Vector2 velocity);
  void UpdateSteer(const SteeringOutput& steer, float time);
  // Degrees from straight up, positive turning left: up 0, left 90, right -90, down -180.
  static float Heading(engine::Vector2 velocity);

  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  void TakePose();
  void CapSpeed();
};

}  // namespace vrel
