#pragma once
// A body that moves by its velocity in the fixed steps (no gravity, no drag) and
// carries the colliders of its object and its children.
#include "engine/core/Component.h"
#include "engine/physics/TriggerTypes.h"

namespace engine {

class PhysicsSystem;

class Rigidbody2D : public Component {
  ENGINE_COMPONENT(Rigidbody2D)
 public:
  Rigidbody2D() = default;
  Rigidbody2D(const Rigidbody2D& o) : Component(o), velocity_(o.velocity_) {}

  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  Vector2 position() const;
  BodyId id() const { return id_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;
  friend class Collider2D;
  void EnsureCreated();
  BodyId id_{};
  Vector2 velocity_{};
  uint32_t syncedVersion_ = 0;
};

}  // namespace engine
