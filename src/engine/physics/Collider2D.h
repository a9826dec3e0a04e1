#pragma once
// Trigger colliders on scene objects. Shapes are in the object's local space and
// follow its world position, z rotation and scale; the layer is the object's layer.
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/TriggerTypes.h"

namespace engine {

class PhysicsSystem;
class Rigidbody2D;

class Collider2D : public Component {
 public:
  Collider2D() = default;
  Collider2D(const Collider2D& o) : Component(o), offset(o.offset), isTrigger(o.isTrigger) {}

  Vector2 offset{};
  bool isTrigger = true;  // every collider here is a trigger; kept for scene readability

  ColliderId id() const { return id_; }
  Rigidbody2D* attachedRigidbody() const;
  // World-space bounds of the shape as placed now.
  Rect Bounds() const;
  bool OverlapPoint(Vector2 worldPoint) const;
  virtual TriggerShape Shape() const = 0;
  // Call after changing the shape's fields.
  void ShapeChanged();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;
  void EnsureCreated();
  ColliderId id_{};
  uint32_t syncedVersion_ = 0;
  int syncedLayer_ = -1;
};

class CircleCollider2D : public Collider2D {
  ENGINE_COMPONENT(CircleCollider2D)
 public:
  float radius = 0.5f;
  TriggerShape Shape() const override { return CircleShape{offset, radius}; }
};

class BoxCollider2D : public Collider2D {
  ENGINE_COMPONENT(BoxCollider2D)
 public:
  Vector2 size{1, 1};
  TriggerShape Shape() const override { return BoxShape{offset, size}; }
};

class PolygonCollider2D : public Collider2D {
  ENGINE_COMPONENT(PolygonCollider2D)
 public:
  std::vector<Vector2> points;  // convex, local space, at most 8
  TriggerShape Shape() const override;
};

}  // namespace engine
