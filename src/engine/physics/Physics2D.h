#pragma once
// Queries against the current engine's trigger colliders.
#include <optional>
#include <vector>

#include "engine/physics/TriggerTypes.h"

namespace engine {

class Collider2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point{};
  Vector2 normal{};
  float fraction = 0;
  float distance = 0;
};

class Physics2D {
 public:
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
  static Collider2D* OverlapPoint(Vector2 point, uint32_t layerMask = kAllLayers);
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point, uint32_t layerMask = kAllLayers);
  static std::optional<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction, float distance,
                                             uint32_t layerMask = kAllLayers);
  // Casts a shape placed in world space; `skip` leaves a collider out (e.g. the caster's own).
  static std::optional<RaycastHit2D> ShapeCast(const TriggerShape& shape, const Transform2D& placement,
                                               Vector2 direction, float distance, uint32_t layerMask = kAllLayers,
                                               const Collider2D* skip = nullptr);
  static void SetLayerCollision(int layerA, int layerB, bool collide);
};

}  // namespace engine
