#pragma once
// Trigger-only 2D world: circle, box and convex polygon colliders, bodies that move by
// velocity, a layer collision matrix, trigger enter/exit events and geometric queries.
//
// Rules the game can count on:
// - Shapes touch at their nominal size (no collision skin): two boxes 0.015 apart do not
//   touch, boxes overlapping by 0.005 do. Touching edges (gap 0) count as touching.
// - A pair is considered only when at least one side belongs to a body. Colliders without a
//   body are static: they never trigger each other, even when the caller moves them.
// - Step(dt) moves every body by velocity * dt and sweeps it: a pair touches after the step
//   if it overlaps at the end, or if it was not touching before and the sweep passed through
//   it. So a body that crosses a thin obstacle within one step gets the enter in that step
//   and the exit in the next. Teleports (SetBodyPose, SetColliderTransform) never sweep.
// - Events of one Step come enters first, then exits, each in pair order; each pair once per
//   change. Disabling or destroying a touching collider appends its exits at once, so the
//   caller can dispatch them while the collider's owner still exists.
// - Events accumulate until ClearEvents(); the buffer keeps its capacity.
// - Casts ignore colliders they start in (as OverlapPoint would find them).
// - Circles scale by the larger of |scale.x| and |scale.y|; a shape scaled to nothing
//   (below 0.00001 on an axis) touches nothing and no query finds it.
// Steady-state steps and queries allocate nothing once the buffers have grown.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/TriggerTypes.h"

namespace engine {

class TriggerWorld {
 public:
  static constexpr float kFixedStep = 0.02f;

  TriggerWorld();
  ~TriggerWorld();
  TriggerWorld(const TriggerWorld&) = delete;
  TriggerWorld& operator=(const TriggerWorld&) = delete;

  BodyId CreateBody(const BodyDef& def);
  // The body's colliders stay where they are, as static colliders.
  void DestroyBody(BodyId id);
  bool IsValid(BodyId id) const;
  // Teleport: moves the body's colliders with it, without sweeping.
  void SetBodyPose(BodyId id, Vector2 position, float rotation);
  Vector2 BodyPosition(BodyId id) const;
  float BodyRotation(BodyId id) const;
  void SetBodyVelocity(BodyId id, Vector2 velocity);
  Vector2 BodyVelocity(BodyId id) const;
  void* BodyUser(BodyId id) const;

  // Returns a null id (and logs) for a bad shape, layer or body.
  ColliderId CreateCollider(const ColliderDef& def);
  void DestroyCollider(ColliderId id);
  bool IsValid(ColliderId id) const;
  void SetColliderEnabled(ColliderId id, bool enabled);
  bool IsColliderEnabled(ColliderId id) const;
  // World placement; a collider on a body keeps this placement relative to the body.
  void SetColliderTransform(ColliderId id, const Transform2D& transform);
  Transform2D ColliderTransform(ColliderId id) const;
  void SetColliderShape(ColliderId id, const TriggerShape& shape);
  void SetColliderLayer(ColliderId id, int layer);
  int ColliderLayer(ColliderId id) const;
  // Attach to a body (or detach with a null id), keeping the world placement.
  void SetColliderBody(ColliderId id, BodyId body);
  BodyId ColliderBody(ColliderId id) const;
  void* ColliderUser(ColliderId id) const;

  // Symmetric; every pair of layers collides until told otherwise.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;

  void Step(float dt);
  std::span<const TriggerEvent> Events() const;
  void ClearEvents();
  bool IsTouching(ColliderId a, ColliderId b) const;

  // Clears out, fills it with the colliders containing the point (in id order), returns the count.
  int OverlapPoint(Vector2 point, std::vector<ColliderId>& out, const QueryFilter& filter = {}) const;
  // First collider hit by the segment origin .. origin + translation.
  std::optional<CastHit> RayCast(Vector2 origin, Vector2 translation,
                                 const QueryFilter& filter = {}) const;
  // First collider hit by the shape placed at transform and moved by translation.
  std::optional<CastHit> ShapeCast(const TriggerShape& shape, const Transform2D& transform,
                                   Vector2 translation, const QueryFilter& filter = {}) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
