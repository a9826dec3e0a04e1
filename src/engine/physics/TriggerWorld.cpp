/*
 * Simulates trigger colliders without any collision response: it moves bodies by their velocity,
 * finds which colliders touch, and queues an event when a pair starts or stops. Bodies and
 * colliders live in slots reached through ids, and a Box2D tree holds a box for each collider that
 * can be hit. Step compares this step's pairs with the previous ones to get the events, which pile
 * up until ClearEvents. Changes to placement, shape or enabling reach the tree at once, so point,
 * ray and shape queries see them without a step. Non-finite input is logged and refused.
 */
#include "engine/physics/TriggerWorld.h"

#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/internal/TriggerGeometry.h"

namespace engine {
namespace {

// Marks the end of a free list and, in Collider::body, a collider with no body.
constexpr uint32_t kNone = 0xFFFFFFFFu;

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(const Transform2D& t) {
  return Finite(t.position) && std::isfinite(t.rotation) && Finite(t.scale);
}
std::string Num(float f) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%g", static_cast<double>(f));
  return text.data();
}
std::string Text(Vector2 v) { return Num(v.x) + "," + Num(v.y); }

// Gives a pair the same key in either order: (7, 3) and (3, 7) both become 0x0000000300000007.
// Sorting by key thus goes by the lower index, then the higher.
uint64_t PairKey(uint32_t a, uint32_t b) {
  return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

// Checks a shape as given, at unit scale; logs one line when it is unusable. Here and below,
// a bad value tends to come back every step (a body driven to NaN, a box sized from a broken
// record), so each such complaint has a throttle of its own.
bool ValidShape(const TriggerShape& shape) {
  if (auto* c = std::get_if<CircleShape>(&shape)) {
    if (Finite(c->center) && std::isfinite(c->radius) && c->radius > 0) return true;
    static LogThrottle throttle;
    throttle.Error("TriggerWorld bad circle radius " + Num(c->radius));
    return false;
  }
  if (auto* b = std::get_if<BoxShape>(&shape)) {
    if (Finite(b->center) && Finite(b->size) && b->size.x > 0 && b->size.y > 0) return true;
    static LogThrottle throttle;
    throttle.Error("TriggerWorld bad box size " + Text(b->size));
    return false;
  }
  const auto& p = std::get<PolygonShape>(shape);
  if (p.count < 3 || p.count > kMaxPolygonPoints) {
    static LogThrottle throttle;
    throttle.Error("TriggerWorld bad polygon count " + std::to_string(p.count));
    return false;
  }
  std::array<b2Vec2, kMaxPolygonPoints> points{};
  for (int i = 0; i < p.count; ++i) {
    if (!Finite(p.points[i])) {
      static LogThrottle throttle;
      throttle.Error("TriggerWorld bad polygon point " + Text(p.points[i]));
      return false;
    }
    points[i] = ToB2(p.points[i]);
  }
  std::array<b2Vec2, kMaxPolygonPoints> hull{};
  int n = ConvexHull(points.data(), p.count, hull.data());
  // Points on one line or falling together leave fewer than three corners, which enclose no area.
  if (n < 3) {
    static LogThrottle throttle;
    throttle.Error("TriggerWorld degenerate polygon points " + std::to_string(p.count));
    return false;
  }
  if (n != p.count) {
    static LogThrottle throttle;
    throttle.Warning("TriggerWorld polygon not convex, hull points " + std::to_string(n) + " of " +
                     std::to_string(p.count));
  }
  return true;
}

// Adapts a lambda to the QueryCallback member that b2DynamicTree::Query calls for each overlapping
// proxy; returning true goes on to the next one.
template <class F>
struct TreeQuery {
  F f;
  bool QueryCallback(int32 proxy) { return f(proxy); }
};
template <class F>
TreeQuery(F) -> TreeQuery<F>;

}  // namespace

// Holds the whole state of the world. Slots refer to each other, and tree proxies to them, by
// index and not by pointer, because the vectors may move their elements when they grow.
struct TriggerWorld::Impl {
  struct Collider {
    uint32_t generation = 0;
    bool alive = false;
    TriggerShape shape = BoxShape{};
    // Relative to the body, or the world placement when there is no body.
    Transform2D local{};
    int layer = 0;
    bool enabled = true;
    void* user = nullptr;
    // A bare slot index with no generation: DestroyBody detaches its colliders first, so it does
    // not outlive the body.
    uint32_t body = kNone;
    TriggerGeometry geometry{};
    b2Transform xf{b2Vec2(0, 0), b2Rot(0)};
    int32 proxy = b2_nullNode;
    uint32_t nextFree = kNone;
  };
  struct Body {
    uint32_t generation = 0;
    bool alive = false;
    Vector2 position{};
    float rotation = 0;
    b2Rot q{0.0f};
    Vector2 velocity{};
    void* user = nullptr;
    std::vector<uint32_t> colliders{};
    // Movement of the current step, set by Step and read by Consider before the body itself moves.
    b2Vec2 displacement{0, 0};
    uint32_t nextFree = kNone;
  };
  // a is the collider with the lower slot index, so the enter and exit of a pair name the sides in
  // the same order.
  struct Pair {
    uint64_t key = 0;
    ColliderId a{};
    ColliderId b{};
  };

  std::vector<Collider> colliders;
  std::vector<Body> bodies;
  uint32_t freeCollider = kNone;
  uint32_t freeBody = kNone;
  b2DynamicTree tree;
  // Bit b of entry a says whether layers a and b collide; SetLayerCollision keeps both halves
  // equal.
  std::array<uint32_t, kLayerCount> layerMask{};
  // Sorted by key; `next` is rebuilt each step and swapped in.
  std::vector<Pair> touching;
  std::vector<Pair> next;
  std::vector<TriggerEvent> events;

  Impl() { layerMask.fill(0xFFFFFFFFu); }

  // Bodies and colliders live in slots on a free list; a slot's generation moves on each
  // time it is taken (never to 0, the null id's), so an old id never names its new tenant.
  template <class Slot>
  static uint32_t TakeSlot(std::vector<Slot>& slots, uint32_t& freeHead) {
    uint32_t index = freeHead;
    if (index == kNone) {
      index = static_cast<uint32_t>(slots.size());
      slots.emplace_back();
    } else {
      // The slot freed last is reused first and still holds its former tenant's fields, so
      // CreateBody and CreateCollider set them afresh.
      freeHead = slots[index].nextFree;
    }
    Slot& slot = slots[index];
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    slot.alive = true;
    return index;
  }
  template <class Slot>
  static void FreeSlot(std::vector<Slot>& slots, uint32_t& freeHead, uint32_t index) {
    Slot& slot = slots[index];
    slot.alive = false;
    slot.user = nullptr;
    slot.nextFree = freeHead;
    freeHead = index;
  }

  Collider* Find(ColliderId id) {
    // The null id needs no test of its own: a live slot has a generation of at least 1.
    if (id.index >= colliders.size()) return nullptr;
    Collider& c = colliders[id.index];
    return c.alive && c.generation == id.generation ? &c : nullptr;
  }
  const Collider* Find(ColliderId id) const { return const_cast<Impl*>(this)->Find(id); }
  Body* Find(BodyId id) {
    if (id.index >= bodies.size()) return nullptr;
    Body& b = bodies[id.index];
    return b.alive && b.generation == id.generation ? &b : nullptr;
  }
  const Body* Find(BodyId id) const { return const_cast<Impl*>(this)->Find(id); }
  ColliderId IdOf(uint32_t index) const { return {index, colliders[index].generation}; }

  // Layers index the array and the shift unchecked, so both must already lie in 0..31.
  bool Collide(int a, int b) const { return (layerMask[a] >> b) & 1u; }

  // Works out the world transform from local. With a body at (10, 0) turned 90 degrees, a collider
  // at local (2, 0) lands at (10, 2) and turns with it. The tree is not touched; SyncProxy does
  // that.
  void UpdatePlacement(Collider& c) {
    float radians = c.local.rotation * kDeg2Rad;
    if (c.body == kNone) {
      c.xf.Set(ToB2(c.local.position), radians);
      return;
    }
    const Body& body = bodies[c.body];
    c.xf.p = ToB2(body.position) + b2Mul(body.q, ToB2(c.local.position));
    c.xf.q.Set(body.rotation * kDeg2Rad + radians);
  }

  // In the tree exactly while alive, enabled and not empty.
  void SyncProxy(uint32_t index) {
    Collider& c = colliders[index];
    bool wanted = c.alive && c.enabled && !c.geometry.Empty();
    if (!wanted) {
      if (c.proxy != b2_nullNode) tree.DestroyProxy(c.proxy);
      c.proxy = b2_nullNode;
      return;
    }
    // Uses c.xf, so UpdatePlacement has to come first.
    b2AABB box = c.geometry.Bounds(c.xf);
    if (c.proxy == b2_nullNode)
      c.proxy = tree.CreateProxy(box, reinterpret_cast<void*>(static_cast<uintptr_t>(index)));
    else
      tree.MoveProxy(c.proxy, box, b2Vec2(0, 0));
  }

  uint32_t IndexOf(int32 proxy) const {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree.GetUserData(proxy)));
  }

  // Removes the collider's pairs, appending an exit for each.
  void ExitAll(uint32_t index) {
    // erase_if keeps the remaining order, which WasTouching and Step depend on. The user pointers
    // are read here, so this must run before FreeSlot clears them.
    std::erase_if(touching, [&](const Pair& p) {
      if (p.a.index != index && p.b.index != index) return false;
      events.push_back({TriggerEventType::Exit, p.a, p.b, colliders[p.a.index].user,
                        colliders[p.b.index].user});
      return true;
    });
  }

  bool WasTouching(uint64_t key) const {
    auto it = std::lower_bound(touching.begin(), touching.end(), key,
                               [](const Pair& p, uint64_t k) { return p.key < k; });
    return it != touching.end() && it->key == key;
  }

  // Turns local back into a world placement, so the collider stays where it is. A collider turned
  // 15 degrees on a body turned 90 ends with rotation 105.
  void Detach(uint32_t index) {
    Collider& c = colliders[index];
    if (c.body == kNone) return;
    Body& body = bodies[c.body];
    std::erase(body.colliders, index);
    c.local.position = FromB2(c.xf.p);
    c.local.rotation += body.rotation;
    c.body = kNone;
  }

  // The inverse of Detach, and it expects local to hold a world placement. A collider at (10, 2)
  // joining a body at (10, 0) turned 90 degrees gets local position (2, 0).
  void Attach(uint32_t index, uint32_t bodyIndex) {
    Collider& c = colliders[index];
    Body& body = bodies[bodyIndex];
    c.local.position = FromB2(b2MulT(body.q, c.xf.p - ToB2(body.position)));
    c.local.rotation -= body.rotation;
    c.body = bodyIndex;
    body.colliders.push_back(index);
  }

  // Stores a world placement in the form local needs. Scale is taken over unchanged, as bodies
  // have none, and the caller must refresh xf afterwards.
  void SetWorldPlacement(Collider& c, const Transform2D& world) {
    c.local = world;
    if (c.body == kNone) return;
    const Body& body = bodies[c.body];
    c.local.position = FromB2(b2MulT(body.q, ToB2(world.position - body.position)));
    c.local.rotation = world.rotation - body.rotation;
  }

  // Decides whether body collider ia and candidate ib touch after this step.
  void Consider(uint32_t ia, uint32_t ib) {
    const Collider& a = colliders[ia];
    const Collider& b = colliders[ib];
    // ia comes from a body's list, so a.body is set. Two colliders with no body never form a pair,
    // and colliders on one body do not touch each other.
    if (ia == ib || a.body == b.body || !Collide(a.layer, b.layer)) return;
    // Motion of a relative to b, which lets b stand still: 5 to the right against 3 to the right
    // leaves d = 2.
    b2Vec2 d = bodies[a.body].displacement;
    if (b.body != kNone) {
      if (ib < ia) return;  // the lower index of two body colliders decides
      d -= bodies[b.body].displacement;
    }
    uint64_t key = PairKey(ia, ib);
    b2Transform end = a.xf;
    end.p += d;
    bool touches = a.geometry.Overlaps(end, b.geometry, b.xf);
    // The sweep catches a fast collider that passes right through within one step. A pair already
    // touching skips it, because the sweep starts from the overlapping pose and would hide the
    // exit.
    if (!touches && d.LengthSquared() > 0 && !WasTouching(key))
      touches = a.geometry.SweptOverlaps(a.xf, d, b.geometry, b.xf);
    if (!touches) return;
    uint32_t lo = std::min(ia, ib), hi = std::max(ia, ib);
    next.push_back({key, IdOf(lo), IdOf(hi)});
  }

  bool Accept(uint32_t index, const QueryFilter& filter) const {
    const Collider& c = colliders[index];
    if (!((filter.layerMask >> c.layer) & 1u)) return false;
    return !(filter.skip && filter.skip(IdOf(index), c.user));
  }
};

TriggerWorld::TriggerWorld() : impl_(std::make_unique<Impl>()) {
  // A step that brings more contacts than any before it must not allocate mid-game.
  impl_->events.reserve(64);
  impl_->next.reserve(64);
  impl_->touching.reserve(64);
}
TriggerWorld::~TriggerWorld() = default;

BodyId TriggerWorld::CreateBody(const BodyDef& def) {
  if (!Finite(def.position) || !std::isfinite(def.rotation) || !Finite(def.velocity)) {
    static LogThrottle throttle;
    throttle.Error("TriggerWorld bad body position " + Text(def.position));
    return {};
  }
  Impl& s = *impl_;
  uint32_t index = Impl::TakeSlot(s.bodies, s.freeBody);
  Impl::Body& b = s.bodies[index];
  b.position = def.position;
  b.rotation = def.rotation;
  b.q.Set(def.rotation * kDeg2Rad);
  b.velocity = def.velocity;
  b.user = def.user;
  b.colliders.clear();
  b.displacement.SetZero();
  return {index, b.generation};
}

// Colliders outlive their body and stay in place. A touching pair left with no body on either side
// gets its exit at the next Step, as only body colliders look for contacts.
void TriggerWorld::DestroyBody(BodyId id) {
  Impl& s = *impl_;
  Impl::Body* b = s.Find(id);
  if (!b) return;
  while (!b->colliders.empty()) s.Detach(b->colliders.back());
  Impl::FreeSlot(s.bodies, s.freeBody, id.index);
}

bool TriggerWorld::IsValid(BodyId id) const { return impl_->Find(id) != nullptr; }

// Places the body at once, without a sweep, so colliders skipped over on the way are not noticed.
void TriggerWorld::SetBodyPose(BodyId id, Vector2 position, float rotation) {
  Impl& s = *impl_;
  Impl::Body* b = s.Find(id);
  if (!b) return;
  if (!Finite(position) || !std::isfinite(rotation)) {
    static LogThrottle throttle;
    throttle.Error("TriggerWorld bad body position " + Text(position));
    return;
  }
  b->position = position;
  b->rotation = rotation;
  b->q.Set(rotation * kDeg2Rad);
  for (uint32_t index : b->colliders) {
    s.UpdatePlacement(s.colliders[index]);
    s.SyncProxy(index);
  }
}

Vector2 TriggerWorld::BodyPosition(BodyId id) const {
  const Impl::Body* b = impl_->Find(id);
  return b ? b->position : Vector2{};
}

float TriggerWorld::BodyRotation(BodyId id) const {
  const Impl::Body* b = impl_->Find(id);
  return b ? b->rotation : 0.f;
}

void TriggerWorld::SetBodyVelocity(BodyId id, Vector2 velocity) {
  Impl::Body* b = impl_->Find(id);
  if (!b) return;
  if (!Finite(velocity)) {
    static LogThrottle throttle;
    throttle.Error("TriggerWorld bad body velocity " + Text(velocity));
    return;
  }
  b->velocity = velocity;
}

Vector2 TriggerWorld::BodyVelocity(BodyId id) const {
  const Impl::Body* b = impl_->Find(id);
  return b ? b->velocity : Vector2{};
}

void* TriggerWorld::BodyUser(BodyId id) const {
  const Impl::Body* b = impl_->Find(id);
  return b ? b->user : nullptr;
}

// Each check comes before TakeSlot, so a refused def leaves no half-made slot behind.
ColliderId TriggerWorld::CreateCollider(const ColliderDef& def) {
  Impl& s = *impl_;
  if (def.layer < 0 || def.layer >= kLayerCount) {
    LogError("TriggerWorld bad layer " + std::to_string(def.layer));
    return {};
  }
  if (!Finite(def.transform)) {
    static LogThrottle throttle;
    throttle.Error("TriggerWorld bad collider position " + Text(def.transform.position));
    return {};
  }
  if (!def.body.IsNull() && !s.Find(def.body)) {
    LogError("TriggerWorld stale body " + std::to_string(def.body.index));
    return {};
  }
  if (!ValidShape(def.shape)) return {};
  uint32_t index = Impl::TakeSlot(s.colliders, s.freeCollider);
  Impl::Collider& c = s.colliders[index];
  c.shape = def.shape;
  c.layer = def.layer;
  c.enabled = def.enabled;
  c.user = def.user;
  c.body = kNone;
  c.local = def.transform;
  c.geometry = TriggerGeometry::Build(c.shape, c.local.scale);
  if (!def.body.IsNull()) {
    // body must be set before SetWorldPlacement, which converts to body space only when it finds
    // one.
    c.body = def.body.index;
    s.bodies[c.body].colliders.push_back(index);
    s.SetWorldPlacement(c, def.transform);
  }
  s.UpdatePlacement(c);
  s.SyncProxy(index);
  return {index, c.generation};
}

void TriggerWorld::DestroyCollider(ColliderId id) {
  Impl& s = *impl_;
  Impl::Collider* c = s.Find(id);
  if (!c) return;
  // The order matters: ExitAll needs the user pointers that FreeSlot clears, and SyncProxy removes
  // the proxy because the slot is by then no longer alive.
  s.ExitAll(id.index);
  s.Detach(id.index);
  Impl::FreeSlot(s.colliders, s.freeCollider, id.index);
  s.SyncProxy(id.index);
}

bool TriggerWorld::IsValid(ColliderId id) const { return impl_->Find(id) != nullptr; }

void TriggerWorld::SetColliderEnabled(ColliderId id, bool enabled) {
  Impl& s = *impl_;
  Impl::Collider* c = s.Find(id);
  if (!c || c->enabled == enabled) return;
  c->enabled = enabled;
  // Exits are queued right away, while enabling queues nothing: the enters come from the next
  // Step.
  if (!enabled) s.ExitAll(id.index);
  s.SyncProxy(id.index);
}

bool TriggerWorld::IsColliderEnabled(ColliderId id) const {
  const Impl::Collider* c = impl_->Find(id);
  return c && c->enabled;
}

void TriggerWorld::SetColliderTransform(ColliderId id, const Transform2D& transform) {
  Impl& s = *impl_;
  Impl::Collider* c = s.Find(id);
  if (!c) return;
  if (!Finite(transform)) {
    static LogThrottle throttle;
    throttle.Error("TriggerWorld bad collider position " + Text(transform.position));
    return;
  }
  // The scale is built into the geometry, so it is rebuilt only when the scale changes.
  bool rescaled = !(c->local.scale == transform.scale);
  s.SetWorldPlacement(*c, transform);
  if (rescaled) c->geometry = TriggerGeometry::Build(c->shape, c->local.scale);
  s.UpdatePlacement(*c);
  s.SyncProxy(id.index);
}

Transform2D TriggerWorld::ColliderTransform(ColliderId id) const {
  const Impl::Collider* c = impl_->Find(id);
  if (!c) return {};
  Transform2D world = c->local;
  world.position = FromB2(c->xf.p);
  if (c->body != kNone) world.rotation += impl_->bodies[c->body].rotation;
  return world;
}

void TriggerWorld::SetColliderShape(ColliderId id, const TriggerShape& shape) {
  Impl& s = *impl_;
  Impl::Collider* c = s.Find(id);
  if (!c || !ValidShape(shape)) return;
  c->shape = shape;
  c->geometry = TriggerGeometry::Build(c->shape, c->local.scale);
  s.SyncProxy(id.index);
}

void TriggerWorld::SetColliderLayer(ColliderId id, int layer) {
  Impl::Collider* c = impl_->Find(id);
  if (!c) return;
  if (layer < 0 || layer >= kLayerCount) {
    LogError("TriggerWorld bad layer " + std::to_string(layer));
    return;
  }
  c->layer = layer;
}

int TriggerWorld::ColliderLayer(ColliderId id) const {
  const Impl::Collider* c = impl_->Find(id);
  return c ? c->layer : 0;
}

void TriggerWorld::SetColliderBody(ColliderId id, BodyId body) {
  Impl& s = *impl_;
  Impl::Collider* c = s.Find(id);
  if (!c) return;
  if (!body.IsNull() && !s.Find(body)) {
    LogError("TriggerWorld stale body " + std::to_string(body.index));
    return;
  }
  uint32_t target = body.IsNull() ? kNone : body.index;
  if (c->body == target) return;
  // Going through a world placement keeps the collider where it is; xf does not change, so the
  // tree needs no update.
  s.Detach(id.index);
  if (target != kNone) s.Attach(id.index, target);
}

BodyId TriggerWorld::ColliderBody(ColliderId id) const {
  const Impl::Collider* c = impl_->Find(id);
  if (!c || c->body == kNone) return {};
  return {c->body, impl_->bodies[c->body].generation};
}

void* TriggerWorld::ColliderUser(ColliderId id) const {
  const Impl::Collider* c = impl_->Find(id);
  return c ? c->user : nullptr;
}

void TriggerWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
    LogError("TriggerWorld bad layer pair " + std::to_string(layerA) + "," +
             std::to_string(layerB));
    return;
  }
  auto& m = impl_->layerMask;
  if (collide) {
    // For layers 3 and 5 this sets bit 5 of m[3] and bit 3 of m[5], so Consider gets the same
    // answer from either side.
    m[layerA] |= 1u << layerB;
    m[layerB] |= 1u << layerA;
  } else {
    m[layerA] &= ~(1u << layerB);
    m[layerB] &= ~(1u << layerA);
  }
}

bool TriggerWorld::LayersCollide(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
  return impl_->Collide(layerA, layerB);
}

// Runs in passes over the bodies: set each displacement and widen the proxies, collect the
// touching pairs, move the bodies, then compare the pairs with those of the previous step. A dt of
// 0 moves nothing but still finds new contacts and lost ones.
void TriggerWorld::Step(float dt) {
  if (!std::isfinite(dt) || dt < 0) {
    static LogThrottle throttle;
    throttle.Error("TriggerWorld bad step " + Num(dt));
    return;
  }
  Impl& s = *impl_;
  // Fatten each moving proxy to its sweep so the broad phase sees the whole path.
  for (Impl::Body& body : s.bodies) {
    if (!body.alive) continue;
    body.displacement = dt * ToB2(body.velocity);
    for (uint32_t index : body.colliders) {
      const Impl::Collider& c = s.colliders[index];
      if (c.proxy == b2_nullNode) continue;
      s.tree.MoveProxy(c.proxy, Swept(c.geometry.Bounds(c.xf), body.displacement),
                       body.displacement);
    }
  }
  s.next.clear();
  // No body has moved yet: Consider works from start poses plus displacements, so the move has to
  // wait until each pair is decided.
  for (const Impl::Body& body : s.bodies) {
    if (!body.alive) continue;
    for (uint32_t ia : body.colliders) {
      const Impl::Collider& c = s.colliders[ia];
      if (c.proxy == b2_nullNode) continue;
      TreeQuery query{[&](int32 proxy) {
        s.Consider(ia, s.IndexOf(proxy));
        return true;
      }};
      s.tree.Query(&query, Swept(c.geometry.Bounds(c.xf), body.displacement));
    }
  }
  // The proxies need no SyncProxy here, since the swept boxes set above already reach the end
  // poses.
  for (Impl::Body& body : s.bodies) {
    if (!body.alive) continue;
    body.position += FromB2(body.displacement);
    for (uint32_t index : body.colliders) s.UpdatePlacement(s.colliders[index]);
  }
  // The merge below and the binary search in WasTouching both need key order.
  std::sort(s.next.begin(), s.next.end(),
            [](const Impl::Pair& x, const Impl::Pair& y) { return x.key < y.key; });
  auto event = [&](TriggerEventType type, const Impl::Pair& p) {
    s.events.push_back({type, p.a, p.b, s.colliders[p.a.index].user, s.colliders[p.b.index].user});
  };
  // Both lists are sorted: enters are in `next` only, exits in `touching` only.
  for (size_t i = 0, j = 0; j < s.next.size(); ++j) {
    while (i < s.touching.size() && s.touching[i].key < s.next[j].key) ++i;
    if (i == s.touching.size() || s.touching[i].key != s.next[j].key)
      event(TriggerEventType::Enter, s.next[j]);
  }
  // With touching keys {1, 4} and next keys {4, 9}, the pass above enters 9 and this one exits 1.
  // Keys alone suffice, because DestroyCollider has already taken a former tenant's pairs out of
  // touching.
  for (size_t i = 0, j = 0; i < s.touching.size(); ++i) {
    while (j < s.next.size() && s.next[j].key < s.touching[i].key) ++j;
    if (j == s.next.size() || s.next[j].key != s.touching[i].key)
      event(TriggerEventType::Exit, s.touching[i]);
  }
  // The old list becomes the scratch list of the next step and keeps its capacity.
  s.touching.swap(s.next);
}

// The span looks into the live list: read it before the next call that queues or clears events.
std::span<const TriggerEvent> TriggerWorld::Events() const { return impl_->events; }

void TriggerWorld::ClearEvents() { impl_->events.clear(); }

bool TriggerWorld::IsTouching(ColliderId a, ColliderId b) const {
  const Impl& s = *impl_;
  if (!s.Find(a) || !s.Find(b)) return false;
  // Tells the state after the last Step, less pairs ended since by disabling or destroying.
  return s.WasTouching(PairKey(a.index, b.index));
}

int TriggerWorld::OverlapPoint(Vector2 point, std::vector<ColliderId>& out,
                               const QueryFilter& filter) const {
  out.clear();
  if (!Finite(point)) {
    static LogThrottle throttle;
    throttle.Error("TriggerWorld bad query point " + Text(point));
    return 0;
  }
  const Impl& s = *impl_;
  b2Vec2 p = ToB2(point);
  TreeQuery query{[&](int32 proxy) {
    uint32_t index = s.IndexOf(proxy);
    const Impl::Collider& c = s.colliders[index];
    if (s.Accept(index, filter) && c.geometry.Shape().TestPoint(c.xf, p))
      out.push_back(s.IdOf(index));
    return true;
  }};
  s.tree.Query(&query, b2AABB{p, p});
  // Tree order depends on how the tree was built up; slot order gives callers a repeatable result.
  std::sort(out.begin(), out.end(),
            [](ColliderId x, ColliderId y) { return x.index < y.index; });
  return static_cast<int>(out.size());
}

std::optional<CastHit> TriggerWorld::RayCast(Vector2 origin, Vector2 translation,
                                             const QueryFilter& filter) const {
  if (!Finite(origin) || !Finite(translation)) {
    static LogThrottle throttle;
    throttle.Error("TriggerWorld bad ray " + Text(origin) + " " + Text(translation));
    return std::nullopt;
  }
  // Shorter than 1e-6 units: the tree's ray cast needs a direction, so this counts as no hit.
  if (translation.x * translation.x + translation.y * translation.y < 1e-12f) return std::nullopt;
  const Impl& s = *impl_;
  b2RayCastInput input{ToB2(origin), ToB2(origin + translation), 1.0f};
  std::optional<CastHit> best;
  struct Callback {
    const Impl& s;
    const QueryFilter& filter;
    std::optional<CastHit>& best;
    float RayCastCallback(const b2RayCastInput& in, int32 proxy) {
      uint32_t index = s.IndexOf(proxy);
      if (!s.Accept(index, filter)) return in.maxFraction;
      const Impl::Collider& c = s.colliders[index];
      b2RayCastOutput out{};
      if (!c.geometry.Shape().RayCast(&out, in, c.xf, 0)) return in.maxFraction;
      // The fraction is measured over the full p1 to p2 even after shortening: from (0, 0) to (10,
      // 0), 0.3 gives (3, 0).
      b2Vec2 point = in.p1 + out.fraction * (in.p2 - in.p1);
      best = CastHit{s.IdOf(index), c.user, FromB2(point), FromB2(out.normal), out.fraction};
      // Returning the fraction shortens the ray, so a later hit cannot be farther and best may be
      // overwritten without comparing. Returning maxFraction above leaves the ray as it is.
      return out.fraction;
    }
  } callback{s, filter, best};
  s.tree.RayCast(&callback, input);
  return best;
}

std::optional<CastHit> TriggerWorld::ShapeCast(const TriggerShape& shape,
                                               const Transform2D& transform, Vector2 translation,
                                               const QueryFilter& filter) const {
  if (!Finite(transform) || !Finite(translation)) {
    static LogThrottle throttle;
    throttle.Error("TriggerWorld bad shape cast " + Text(transform.position) + " " + Text(translation));
    return std::nullopt;
  }
  if (!ValidShape(shape)) return std::nullopt;
  TriggerGeometry cast = TriggerGeometry::Build(shape, transform.scale);
  if (cast.Empty()) return std::nullopt;
  const Impl& s = *impl_;
  b2Transform xf(ToB2(transform.position), b2Rot(transform.rotation * kDeg2Rad));
  b2Vec2 d = ToB2(translation);
  std::optional<CastHit> best;
  // Exact test inside the callback: a filter may run queries of its own.
  TreeQuery query{[&](int32 proxy) {
    uint32_t index = s.IndexOf(proxy);
    if (!s.Accept(index, filter)) return true;
    const Impl::Collider& c = s.colliders[index];
    std::optional<TriggerGeometry::CastResult> hit = cast.Cast(xf, d, c.geometry, c.xf);
    // Unlike the ray cast, the search does not narrow as hits are found, so each one is compared;
    // on a tie the first stays.
    if (hit && (!best || hit->fraction < best->fraction))
      best = CastHit{s.IdOf(index), c.user, FromB2(hit->point), FromB2(hit->normal), hit->fraction};
    return true;
  }};
  s.tree.Query(&query, Swept(cast.Bounds(xf), d));
  return best;
}

}  // namespace engine
