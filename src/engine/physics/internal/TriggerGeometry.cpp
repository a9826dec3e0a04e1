#include "engine/physics/internal/TriggerGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// Smaller than this on an axis, a scaled shape is treated as empty.
constexpr float kMinExtent = 1e-5f;
// GJK distance below which two shapes count as touching.
constexpr float kTouchDistance = 1e-5f;
// Shape casts stop this close to the target and extrapolate the rest of the way.
constexpr float kCastTolerance = 1e-3f;
constexpr float kCastTarget = 0.5f * kCastTolerance;
constexpr int kCastIterations = 32;

// Fills the polygon directly: b2PolygonShape::Set welds small shapes into a 2x2 box.
bool SetPolygon(b2PolygonShape& polygon, const b2Vec2* points, int count) {
  std::array<b2Vec2, kMaxPolygonPoints> hull{};
  int n = ConvexHull(points, count, hull.data());
  if (n < 3) return false;
  b2Vec2 sum(0, 0);
  for (int i = 0; i < n; ++i) {
    b2Vec2 edge = hull[(i + 1) % n] - hull[i];
    if (edge.Length() < kMinExtent) return false;
    polygon.m_vertices[i] = hull[i];
    polygon.m_normals[i] = b2Cross(edge, 1.0f);
    polygon.m_normals[i].Normalize();
    sum += hull[i];
  }
  polygon.m_count = n;
  polygon.m_centroid = (1.0f / static_cast<float>(n)) * sum;
  polygon.m_radius = 0;
  return true;
}

b2DistanceOutput Distance(const b2DistanceProxy& a, const b2Transform& xfA,
                          const b2DistanceProxy& b, const b2Transform& xfB) {
  b2DistanceInput input{};
  input.proxyA = a;
  input.proxyB = b;
  input.transformA = xfA;
  input.transformB = xfB;
  input.useRadii = true;
  b2SimplexCache cache{};
  b2DistanceOutput output{};
  b2Distance(&output, &cache, &input);
  return output;
}

}  // namespace

b2AABB Swept(b2AABB box, b2Vec2 d) {
  b2AABB moved{box.lowerBound + d, box.upperBound + d};
  box.Combine(moved);
  return box;
}

int ConvexHull(const b2Vec2* in, int count, b2Vec2* out) {
  std::array<b2Vec2, kMaxPolygonPoints> points{};
  int n = 0;
  for (int i = 0; i < count; ++i) {
    bool duplicate = false;
    for (int j = 0; j < n; ++j)
      if (b2DistanceSquared(in[i], points[j]) < kMinExtent * kMinExtent) duplicate = true;
    if (!duplicate) points[n++] = in[i];
  }
  std::sort(points.begin(), points.begin() + n, [](b2Vec2 a, b2Vec2 b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  auto cross = [](b2Vec2 o, b2Vec2 a, b2Vec2 b) { return b2Cross(a - o, b - o); };
  std::array<b2Vec2, 2 * kMaxPolygonPoints> hull{};
  int k = 0;
  for (int i = 0; i < n; ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  for (int i = n - 2, lower = k + 1; i >= 0; --i) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  int result = n < 3 ? 0 : k - 1;
  std::copy(hull.begin(), hull.begin() + std::max(result, 0), out);
  return std::max(result, 0);
}

TriggerGeometry TriggerGeometry::Build(const TriggerShape& shape, Vector2 scale) {
  TriggerGeometry g;
  float sx = std::abs(scale.x), sy = std::abs(scale.y);
  if (auto* c = std::get_if<CircleShape>(&shape)) {
    g.circle_ = true;
    g.circleShape_.m_p = b2Vec2(c->center.x * scale.x, c->center.y * scale.y);
    g.circleShape_.m_radius = c->radius * std::max(sx, sy);
    g.empty_ = g.circleShape_.m_radius < kMinExtent;
    return g;
  }
  if (sx < kMinExtent || sy < kMinExtent) return g;
  if (auto* b = std::get_if<BoxShape>(&shape)) {
    float hx = 0.5f * b->size.x * sx, hy = 0.5f * b->size.y * sy;
    if (hx < kMinExtent || hy < kMinExtent) return g;
    g.polygonShape_.SetAsBox(hx, hy, b2Vec2(b->center.x * scale.x, b->center.y * scale.y), 0);
    g.polygonShape_.m_radius = 0;
    g.empty_ = false;
    return g;
  }
  const auto& p = std::get<PolygonShape>(shape);
  std::array<b2Vec2, kMaxPolygonPoints> points{};
  for (int i = 0; i < p.count; ++i)
    points[i] = b2Vec2(p.points[i].x * scale.x, p.points[i].y * scale.y);
  g.empty_ = !SetPolygon(g.polygonShape_, points.data(), p.count);
  return g;
}

b2AABB TriggerGeometry::Bounds(const b2Transform& xf) const {
  b2AABB box{};
  Shape().ComputeAABB(&box, xf, 0);
  return box;
}

b2DistanceProxy TriggerGeometry::Proxy() const {
  b2DistanceProxy proxy{};
  proxy.Set(&Shape(), 0);
  return proxy;
}

bool TriggerGeometry::Overlaps(const b2Transform& xf, const TriggerGeometry& other,
                               const b2Transform& otherXf) const {
  return Distance(Proxy(), xf, other.Proxy(), otherXf).distance < kTouchDistance;
}

// Bodies only translate during a step, so the volume a convex shape sweeps is the hull of
// its start and end copies: one GJK call answers "did it touch at any time", with no target
// separation to shave off (time of impact stops short of contact by a slop).
bool TriggerGeometry::SweptOverlaps(const b2Transform& xf, b2Vec2 d, const TriggerGeometry& other,
                                    const b2Transform& otherXf) const {
  b2Vec2 local = b2MulT(xf.q, d);
  std::array<b2Vec2, 2 * kMaxPolygonPoints> cloud{};
  int count = 0;
  float radius = 0;
  if (circle_) {
    cloud[count++] = circleShape_.m_p;
    cloud[count++] = circleShape_.m_p + local;
    radius = circleShape_.m_radius;
  } else {
    for (int i = 0; i < polygonShape_.m_count; ++i) {
      cloud[count++] = polygonShape_.m_vertices[i];
      cloud[count++] = polygonShape_.m_vertices[i] + local;
    }
  }
  b2DistanceProxy swept{};
  swept.Set(cloud.data(), count, radius);
  return Distance(swept, xf, other.Proxy(), otherXf).distance < kTouchDistance;
}

// Conservative advancement: the gap between a translating convex shape and a fixed one is
// convex in time, so stepping to the root of its tangent never passes the first contact.
std::optional<TriggerGeometry::CastResult> TriggerGeometry::Cast(const b2Transform& xfA,
                                                                 b2Vec2 translation,
                                                                 const TriggerGeometry& other,
                                                                 const b2Transform& xfB) const {
  b2DistanceProxy proxyA = Proxy(), proxyB = other.Proxy();
  float t = 0;
  b2Vec2 normal(0, 0);
  for (int iteration = 0; iteration < kCastIterations; ++iteration) {
    b2Transform xf = xfA;
    xf.p += t * translation;
    b2DistanceOutput out = Distance(proxyA, xf, proxyB, xfB);
    if (out.distance < kTouchDistance) {
      if (t == 0) return std::nullopt;  // starts inside
      // Landed exactly on contact: these closest points coincide, keep the last normal.
      return CastResult{t, out.pointB, normal};
    }
    b2Vec2 n = (1.0f / out.distance) * (out.pointB - out.pointA);
    normal = -n;
    float approach = b2Dot(translation, n);
    if (approach <= 0) return std::nullopt;
    float hit = t + out.distance / approach;
    if (hit > 1) return std::nullopt;
    if (out.distance <= kCastTolerance) return CastResult{hit, out.pointB, normal};
    t += (out.distance - kCastTarget) / approach;
  }
  return std::nullopt;  // grazing pass that never closed in
}

}  // namespace engine
