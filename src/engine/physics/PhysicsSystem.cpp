/*
 * Mirrors scene transforms into a trigger world, and body motion and overlap events back out of
 * it. Each body and collider carries the transform version last exchanged, which tells an outside
 * move from one the step itself made. A fixed step has to run in order: push changes in, step,
 * write positions back, then call hooks, so hooks see objects where the step left them. The lists
 * hold plain pointers, so a component must unregister before it goes.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/physics/Collider2D.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {
Transform2D Placement(const Transform& t) {
  Vector3 p = t.position(), s = t.lossyScale();
  return Transform2D{{p.x, p.y}, t.eulerAngles().z, {s.x, s.y}};
}

// Walks by index and rereads the size, because a hook may add components and move the array under
// an iterator; those added are called as well.
void SendHook(Engine& engine, GameObject* target, Collider2D* other, bool enter) {
  auto& comps = target->components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (c->IsDestroyed()) continue;
    if (enter) engine.SafeCall(c, "OnTriggerEnter2D", [&] { c->OnTriggerEnter2D(other); });
    else engine.SafeCall(c, "OnTriggerExit2D", [&] { c->OnTriggerExit2D(other); });
  }
}
}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine) {
  colliders_.reserve(256);
  pending_.reserve(64);
}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::Get() { return Engine::Current()->GetSystem<PhysicsSystem>(); }

void PhysicsSystem::Register(Collider2D* c) {
  // A second registration is ignored, so an object is not synced twice in a pass.
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}
void PhysicsSystem::Unregister(Collider2D* c) { std::erase(colliders_, c); }
void PhysicsSystem::Register(Rigidbody2D* b) {
  if (std::find(bodies_.begin(), bodies_.end(), b) == bodies_.end()) bodies_.push_back(b);
}
void PhysicsSystem::Unregister(Rigidbody2D* b) { std::erase(bodies_, b); }

void PhysicsSystem::SyncTransforms() {
  // The version compares first: most objects have not moved, and the world's id check costs
  // more than the compare.
  for (Rigidbody2D* b : bodies_) {
    uint32_t v = b->transform().version();
    // With an invalid id the version is left unstamped, so the change is still pushed once the id
    // is valid.
    if (v == b->syncedVersion_ || !world_.IsValid(b->id_)) continue;
    Vector3 p = b->transform().position();
    world_.SetBodyPose(b->id_, {p.x, p.y}, b->transform().eulerAngles().z);
    b->syncedVersion_ = v;
  }
  for (Collider2D* c : colliders_) {
    uint32_t v = c->transform().version();
    int layer = c->gameObject()->layer();
    // Either difference is enough to go on, and each is then pushed by itself: a layer change on
    // an object that stayed put sends only the layer.
    if ((v == c->syncedVersion_ && layer == c->syncedLayer_) || !world_.IsValid(c->id_)) continue;
    if (v != c->syncedVersion_) {
      world_.SetColliderTransform(c->id_, Placement(c->transform()));
      c->syncedVersion_ = v;
    }
    if (layer != c->syncedLayer_) {
      world_.SetColliderLayer(c->id_, layer);
      c->syncedLayer_ = layer;
    }
  }
}

void PhysicsSystem::FixedStep(float dt) {
  SyncTransforms();
  world_.Step(dt);
  // Moving bodies carry their objects; the colliders on them moved with the body.
  for (Rigidbody2D* b : bodies_) {
    if (!world_.IsValid(b->id_) || world_.BodyVelocity(b->id_) == Vector2{}) continue;
    Vector2 p = world_.BodyPosition(b->id_);
    Vector3 old = b->transform().position();
    // The world is flat, so the object's own z is put back.
    b->transform().SetPosition({p.x, p.y, old.z});
    // Stamping the new version keeps the next sync from pushing the step's own result back as an
    // outside move.
    b->syncedVersion_ = b->transform().version();
  }
  // The same stamp for colliders attached to a body: the world has already carried them.
  for (Collider2D* c : colliders_)
    if (world_.IsValid(c->id_) && !world_.ColliderBody(c->id_).IsNull()) c->syncedVersion_ = c->transform().version();
  Dispatch();
}

void PhysicsSystem::Dispatch() {
  auto events = world_.Events();
  if (events.empty()) return;
  // Copied out before the queue is cleared and before any hook runs, so events that hooks cause do
  // not disturb this walk.
  pending_.assign(events.begin(), events.end());
  world_.ClearEvents();
  for (const TriggerEvent& ev : pending_) {
    // A side destroyed since the event was queued cannot be handed to anyone.
    if (!world_.IsValid(ev.a) || !world_.IsValid(ev.b)) continue;
    auto* a = static_cast<Collider2D*>(ev.userA);
    auto* b = static_cast<Collider2D*>(ev.userB);
    bool enter = ev.type == TriggerEventType::Enter;
    for (auto [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
      // Checked again for each side, as the first side's hooks may have destroyed either collider;
      // the second side is then not told.
      if (!world_.IsValid(self->id_) || !world_.IsValid(other->id_)) break;
      GameObject* target = self->gameObject();
      SendHook(engine_, target, other, enter);
      Rigidbody2D* rb = self->attachedRigidbody();
      // A body on a parent object hears of its child's contact too; the compare stops a body on
      // the same object from being called twice.
      if (rb && rb->gameObject() != target) SendHook(engine_, rb->gameObject(), other, enter);
    }
  }
  pending_.clear();
}

}  // namespace engine
