#pragma once
// Used only inside the engine: a trigger shape made into Box2D collision geometry, and the
// tests between two of them (touch, swept touch, first contact of a cast). Pure geometry:
// ids, layers, bodies and events are the trigger world's.
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_polygon_shape.h>

#include <optional>

#include "engine/physics/TriggerTypes.h"

namespace engine {

inline b2Vec2 ToB2(Vector2 v) { return b2Vec2(v.x, v.y); }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

// The box grown to cover itself moved by d.
b2AABB Swept(b2AABB box, b2Vec2 d);

// Convex hull of count points (at most kMaxPolygonPoints) into out: counter-clockwise,
// collinear and near-duplicate points dropped. Returns its point count; under three, the
// points make no polygon (all on a line, or fewer than three apart).
int ConvexHull(const b2Vec2* in, int count, b2Vec2* out);

// Scaled shape in the collider's frame, without the skin Box2D normally gives polygons.
class TriggerGeometry {
 public:
  struct CastResult {
    float fraction = 0;
    b2Vec2 point{0, 0};
    b2Vec2 normal{0, 0};
  };

  // Empty: touches nothing.
  TriggerGeometry() = default;
  // A shape scaled to nothing on an axis comes out empty; circles take the larger scale.
  static TriggerGeometry Build(const TriggerShape& shape, Vector2 scale);

  bool Empty() const { return empty_; }
  const b2Shape& Shape() const {
    return circle_ ? static_cast<const b2Shape&>(circleShape_)
                   : static_cast<const b2Shape&>(polygonShape_);
  }
  b2AABB Bounds(const b2Transform& xf) const;

  bool Overlaps(const b2Transform& xf, const TriggerGeometry& other, const b2Transform& otherXf) const;
  // Whether this shape, moved by d from xf without turning, touches other at any point.
  bool SweptOverlaps(const b2Transform& xf, b2Vec2 d, const TriggerGeometry& other,
                     const b2Transform& otherXf) const;
  // First contact of this shape moved by translation from xf; none when it starts inside.
  std::optional<CastResult> Cast(const b2Transform& xf, b2Vec2 translation,
                                 const TriggerGeometry& other, const b2Transform& otherXf) const;

 private:
  b2DistanceProxy Proxy() const;

  bool empty_ = true;
  bool circle_ = false;
  b2CircleShape circleShape_{};
  b2PolygonShape polygonShape_{};
};

}  // namespace engine
