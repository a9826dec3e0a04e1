/*
 * Answers point, ray and shape queries for game code from the trigger world. Each query first
 * syncs transforms, so objects moved since the last step are found where they are now. World
 * colliders carry their Collider2D as the user pointer, and the results are cast back from it.
 */
#include "engine/physics/Physics2D.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

Collider2D* Physics2D::OverlapPoint(Vector2 point, uint32_t mask) {
  // The world sorts hits by slot index, so with several colliders under the point the lowest slot
  // wins.
  auto all = OverlapPointAll(point, mask);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, uint32_t mask) {
  PhysicsSystem& ps = PhysicsSystem::Get();
  ps.SyncTransforms();
  std::vector<ColliderId> ids;
  ps.world().OverlapPoint(point, ids, QueryFilter{.layerMask = mask});
  std::vector<Collider2D*> out;
  for (ColliderId id : ids) out.push_back(static_cast<Collider2D*>(ps.world().ColliderUser(id)));
  return out;
}

std::optional<RaycastHit2D> Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t mask) {
  PhysicsSystem& ps = PhysicsSystem::Get();
  ps.SyncTransforms();
  // Normalising first makes fraction * distance a length: a hit at fraction 0.25 of distance 10 is
  // 2.5 away.
  auto hit = ps.world().RayCast(origin, direction.Normalized() * distance, QueryFilter{.layerMask = mask});
  if (!hit) return std::nullopt;
  return RaycastHit2D{static_cast<Collider2D*>(hit->user), hit->point, hit->normal, hit->fraction,
                      hit->fraction * distance};
}

std::optional<RaycastHit2D> Physics2D::ShapeCast(const TriggerShape& shape, const Transform2D& placement,
                                                 Vector2 direction, float distance, uint32_t mask,
                                                 const Collider2D* skip) {
  PhysicsSystem& ps = PhysicsSystem::Get();
  ps.SyncTransforms();
  QueryFilter filter{.layerMask = mask};
  if (skip) filter.skip = [skip](ColliderId, void* user) { return user == skip; };
  auto hit = ps.world().ShapeCast(shape, placement, direction.Normalized() * distance, filter);
  if (!hit) return std::nullopt;
  return RaycastHit2D{static_cast<Collider2D*>(hit->user), hit->point, hit->normal, hit->fraction,
                      hit->fraction * distance};
}

// Affects which pairs touch in a step; queries go by their own mask.
void Physics2D::SetLayerCollision(int a, int b, bool collide) {
  PhysicsSystem::Get().world().SetLayerCollision(a, b, collide);
}

}  // namespace engine
