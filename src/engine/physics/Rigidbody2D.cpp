/*
 * Gives a scene object a body in the trigger world and forwards its velocity there. The body is
 * made on the first enable, or earlier by a collider that needs it, and lasts until OnDestroy.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/physics/Collider2D.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void Rigidbody2D::Awake() { PhysicsSystem::Get().Register(this); }

void Rigidbody2D::EnsureCreated() {
  TriggerWorld& world = PhysicsSystem::Get().world();
  if (world.IsValid(id_)) return;
  Vector3 p = transform().position();
  id_ = world.CreateBody(BodyDef{.position = {p.x, p.y}, .rotation = transform().eulerAngles().z,
                                 .velocity = velocity_, .user = this});
  syncedVersion_ = transform().version();
  // Colliders made before the body (added earlier on the object) ride with it from now on.
  for (Collider2D* c : gameObject()->GetComponentsInChildren<Collider2D>(true))
    if (world.IsValid(c->id()) && world.ColliderBody(c->id()).IsNull()) world.SetColliderBody(c->id(), id_);
}

void Rigidbody2D::OnEnable() { EnsureCreated(); }
void Rigidbody2D::OnDisable() {}

void Rigidbody2D::OnDestroy() {
  PhysicsSystem& ps = PhysicsSystem::Get();
  // DestroyBody lets go of the attached colliders, which stay in the world where they are.
  if (ps.world().IsValid(id_)) ps.world().DestroyBody(id_);
  id_ = {};
  ps.Unregister(this);
}

Vector2 Rigidbody2D::velocity() const {
  TriggerWorld& world = PhysicsSystem::Get().world();
  return world.IsValid(id_) ? world.BodyVelocity(id_) : velocity_;
}

void Rigidbody2D::SetVelocity(Vector2 v) {
  // Kept here too, so a velocity set before the body exists goes into its BodyDef.
  velocity_ = v;
  TriggerWorld& world = PhysicsSystem::Get().world();
  if (world.IsValid(id_)) world.SetBodyVelocity(id_, v);
}

Vector2 Rigidbody2D::position() const { return transform().position().xy(); }

}  // namespace engine
