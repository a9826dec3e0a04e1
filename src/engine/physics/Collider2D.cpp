/*
 * Ties a scene object's collider to its counterpart in the trigger world. Awake registers the
 * component with PhysicsSystem, and the first OnEnable creates the world collider, joined to the
 * body that attachedRigidbody finds. Later enabling re-places it and switches it on, disabling
 * switches it off, and OnDestroy removes it. The synced version and layer record what the world
 * was last told, which PhysicsSystem compares to find changes. Subclasses supply Shape() in local
 * space; Bounds works from that directly, while OverlapPoint asks the world.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {
Transform2D Placement(const Transform& t) {
  Vector3 p = t.position(), s = t.lossyScale();
  return Transform2D{{p.x, p.y}, t.eulerAngles().z, {s.x, s.y}};
}
}  // namespace

Rigidbody2D* Collider2D::attachedRigidbody() const {
  return gameObject() ? gameObject()->GetComponentInParent<Rigidbody2D>() : nullptr;
}

void Collider2D::Awake() { PhysicsSystem::Get().Register(this); }

// Does nothing while id_ is live. The collider starts disabled so that it touches nothing until
// OnEnable has brought its placement up to date. If the world refuses the shape, id_ stays null
// and the next OnEnable tries again.
void Collider2D::EnsureCreated() {
  TriggerWorld& world = PhysicsSystem::Get().world();
  if (world.IsValid(id_)) return;
  BodyId body{};
  if (Rigidbody2D* rb = attachedRigidbody()) {
    // Without this the body's id could still be null, and the collider would be created with no
    // body.
    rb->EnsureCreated();
    body = rb->id();
  }
  id_ = world.CreateCollider(ColliderDef{.shape = Shape(),
                                         .transform = Placement(transform()),
                                         .layer = gameObject()->layer(),
                                         .enabled = false,
                                         .user = this,
                                         .body = body});
  syncedVersion_ = transform().version();
  syncedLayer_ = gameObject()->layer();
}

void Collider2D::OnEnable() {
  EnsureCreated();
  TriggerWorld& world = PhysicsSystem::Get().world();
  // A body moved since the last step still has its old pose there; placed against that,
  // the collider would ride off its object once the step brings the body along.
  Rigidbody2D* rb = attachedRigidbody();
  if (rb && world.IsValid(rb->id_) && rb->syncedVersion_ != rb->transform().version()) {
    Vector3 p = rb->transform().position();
    world.SetBodyPose(rb->id_, {p.x, p.y}, rb->transform().eulerAngles().z);
    rb->syncedVersion_ = rb->transform().version();
  }
  // Bring the placement up to date before the collider starts touching things.
  world.SetColliderTransform(id_, Placement(transform()));
  syncedVersion_ = transform().version();
  world.SetColliderEnabled(id_, true);
}

void Collider2D::OnDisable() {
  TriggerWorld& world = PhysicsSystem::Get().world();
  // The collider stays in the world; switching it off queues exits for the pairs it was in.
  if (world.IsValid(id_)) world.SetColliderEnabled(id_, false);
}

void Collider2D::OnDestroy() {
  PhysicsSystem& ps = PhysicsSystem::Get();
  if (ps.world().IsValid(id_)) ps.world().DestroyCollider(id_);
  id_ = {};
  ps.Unregister(this);
}

void Collider2D::ShapeChanged() {
  TriggerWorld& world = PhysicsSystem::Get().world();
  // A collider not yet created needs nothing here, since EnsureCreated reads Shape() itself.
  if (world.IsValid(id_)) world.SetColliderShape(id_, Shape());
}

Rect Collider2D::Bounds() const {
  Transform2D t = Placement(transform());
  TriggerShape shape = Shape();
  float c = std::cos(t.rotation * kDeg2Rad), s = std::sin(t.rotation * kDeg2Rad);
  auto toWorld = [&](Vector2 p) {
    Vector2 q{p.x * t.scale.x, p.y * t.scale.y};
    return Vector2{t.position.x + q.x * c - q.y * s, t.position.y + q.x * s + q.y * c};
  };
  std::vector<Vector2> pts;
  if (auto* circle = std::get_if<CircleShape>(&shape)) {
    Vector2 centre = toWorld(circle->center);
    // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 at scale
    // (2, -3) gives 1.5.
    float r = circle->radius * std::max(std::fabs(t.scale.x), std::fabs(t.scale.y));
    return Rect{centre.x - r, centre.y - r, 2 * r, 2 * r};
  } else if (auto* box = std::get_if<BoxShape>(&shape)) {
    Vector2 h = box->size * 0.5f;
    for (Vector2 corner : {Vector2{-h.x, -h.y}, Vector2{h.x, -h.y}, Vector2{h.x, h.y}, Vector2{-h.x, h.y}})
      pts.push_back(toWorld(box->center + corner));
  } else if (auto* poly = std::get_if<PolygonShape>(&shape)) {
    for (int i = 0; i < poly->count; ++i) pts.push_back(toWorld(poly->points[static_cast<size_t>(i)]));
  }
  // A polygon with no points ends up here; its bounds are a zero-size rect at the object's
  // position.
  if (pts.empty()) return Rect{t.position.x, t.position.y, 0, 0};
  float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
  for (Vector2 p : pts) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return Rect{minX, minY, maxX - minX, maxY - minY};
}

bool Collider2D::OverlapPoint(Vector2 p) const {
  PhysicsSystem& ps = PhysicsSystem::Get();
  if (!ps.world().IsValid(id_)) return false;
  // Without the sync, an object moved since the last step would be tested at its old place.
  ps.SyncTransforms();
  std::vector<ColliderId> hits;
  ps.world().OverlapPoint(p, hits);
  return std::find(hits.begin(), hits.end(), id_) != hits.end();
}

TriggerShape PolygonCollider2D::Shape() const {
  PolygonShape poly;
  if (points.size() > static_cast<size_t>(kMaxPolygonPoints)) LogWarning("polygon collider: more than 8 points, extra ignored: " + name());
  for (const Vector2& p : points) {
    if (poly.count >= kMaxPolygonPoints) break;
    poly.points[static_cast<size_t>(poly.count++)] = p + offset;
  }
  return poly;
}

}  // namespace engine
