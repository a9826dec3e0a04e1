#pragma once
// Runs the trigger world in the engine's fixed steps: pushes moved transforms in,
// steps, writes body positions back and calls the trigger hooks on both objects.
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/physics/TriggerWorld.h"

namespace engine {

class Engine;
class Collider2D;
class Rigidbody2D;

class PhysicsSystem : public EngineSystem {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;

  TriggerWorld& world() { return world_; }
  // The current engine's system, made on first use.
  static PhysicsSystem& Get();

  void FixedStep(float dt) override;
  void SceneUnloading() override {}

  // Bringing transforms into the world now, for queries made between steps.
  void SyncTransforms();

  void Register(Collider2D* c);
  void Unregister(Collider2D* c);
  void Register(Rigidbody2D* b);
  void Unregister(Rigidbody2D* b);

 private:
  void Dispatch();
  Engine& engine_;
  TriggerWorld world_;
  std::vector<Collider2D*> colliders_;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<TriggerEvent> pending_;
};

}  // namespace engine
