/*
 * Draw works in passes over the points: world positions with their distance along the line, then
 * one sideways offset per point, then quads spanning each pair of neighbours. Two segments that
 * meet at a point use the same offset there, which forms the join. Draw and bounds both read
 * points through WorldPoint, so they agree on which space the points are in. The offsets are
 * capped by kMiterLimit, and bounds pads by that same limit.
 */
#include "engine/render/LineRenderer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gfx/SpriteBatch.h"

namespace engine {
namespace {
// A quarter turn counter-clockwise that keeps the length: (1, 0) becomes (0, 1).
Vector2 Normal(Vector2 dir) { return {-dir.y, dir.x}; }
}  // namespace

// Clamped before the cast, since a negative int would turn into a huge size_t. Points below the
// new count keep their values.
void LineRenderer::SetPositionCount(int count) { points_.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) {
    LogError("line position-out-of-range " + std::to_string(index) + " count " +
             std::to_string(positionCount()) + " " + name());
    return;
  }
  points_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  // Unlike SetPosition, a bad index here is not logged and yields a default Vector3.
  if (index < 0 || index >= positionCount()) return {};
  return points_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
  points_.assign(positions.begin(), positions.end());
}

// Does no range check; callers must pass 0..positionCount-1.
Vector2 LineRenderer::WorldPoint(int index) const {
  Vector3 p = points_[static_cast<size_t>(index)];
  return useWorldSpace ? p.xy() : transform().TransformPoint(p).xy();
}

Rect LineRenderer::bounds() const {
  if (points_.empty()) {
    Vector3 p = transform().position();
    return Rect{p.x, p.y, 0, 0};
  }
  // The farthest a mitre can reach from its point: widths 0.1 and 0.3 give 0.5 * 0.3 * 2 = 0.3.
  float pad = 0.5f * std::max(std::abs(startWidth), std::abs(endWidth)) * kMiterLimit;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (int i = 0; i < positionCount(); ++i) {
    Vector2 w = WorldPoint(i);
    minX = std::min(minX, w.x);
    maxX = std::max(maxX, w.x);
    minY = std::min(minY, w.y);
    maxY = std::max(maxY, w.y);
  }
  return Rect{minX - pad, minY - pad, maxX - minX + 2 * pad, maxY - minY + 2 * pad};
}

void LineRenderer::Draw(SpriteBatch& batch) {
  int n = positionCount();
  if (n < 2) return;
  auto& world = scratch_.world;
  auto& offset = scratch_.offset;
  auto& along = scratch_.along;
  world.resize(static_cast<size_t>(n));
  offset.resize(static_cast<size_t>(n));
  along.resize(static_cast<size_t>(n));

  float total = 0;
  for (int i = 0; i < n; ++i) {
    world[size_t(i)] = WorldPoint(i);
    if (i > 0) total += Vector2::Distance(world[size_t(i - 1)], world[size_t(i)]);
    along[size_t(i)] = total;
  }
  // Turns distances into fractions: points at x 0, 1 and 4 get 0, 0.25 and 1. A line without
  // length uses the index instead, which avoids dividing by zero.
  for (int i = 0; i < n; ++i)
    along[size_t(i)] = total > 0 ? along[size_t(i)] / total : float(i) / float(n - 1);

  // Direction of each point's segments; repeated points borrow their neighbour's.
  auto segmentDir = [&](int i) { return (world[size_t(i + 1)] - world[size_t(i)]).Normalized(); };
  // Finds the first segment that has a length, so that repeated points at the start already have a
  // direction to use.
  Vector2 lastDir{};
  for (int i = 0; i + 1 < n; ++i)
    if (Vector2 d = segmentDir(i); d != Vector2{}) {
      lastDir = d;
      break;
    }
  if (lastDir == Vector2{}) return;  // every point in one place: nothing to draw

  Vector2 prevDir = lastDir;
  for (int i = 0; i < n; ++i) {
    // The last point has no outgoing segment and reuses the incoming direction, which squares off
    // the end.
    Vector2 nextDir = i + 1 < n ? segmentDir(i) : Vector2{};
    if (nextDir == Vector2{}) nextDir = prevDir;
    float halfWidth = 0.5f * Lerp(startWidth, endWidth, along[size_t(i)]);
    Vector2 n0 = Normal(prevDir), n1 = Normal(nextDir);
    Vector2 miter = (n0 + n1).Normalized();
    float cosHalf = Vector2::Dot(miter, n1);
    // A full turn back has no mitre; fall back to the outgoing normal.
    if (miter == Vector2{} || cosHalf < 1e-3f) {
      miter = n1;
      cosHalf = 1;
    }
    // Dividing by the cosine of half the turn keeps the edges parallel to the segments. A 90
    // degree turn gives 1 / 0.707, about 1.41 half widths; 120 degrees gives 2, and sharper turns
    // are held there.
    float len = std::min(halfWidth / cosHalf, halfWidth * kMiterLimit);
    offset[size_t(i)] = miter * len;
    prevDir = nextDir;
  }

  bool ramp = !(startColor == endColor);
  // Each quad takes one flat colour, so only a ramp needs splitting.
  int bands = ramp ? kGradientBands : 1;
  for (int i = 0; i + 1 < n; ++i) {
    Vector2 a = world[size_t(i)], b = world[size_t(i + 1)];
    if (a == b) continue;
    Vector2 oa = offset[size_t(i)], ob = offset[size_t(i + 1)];
    float fa = along[size_t(i)], fb = along[size_t(i + 1)];
    for (int k = 0; k < bands; ++k) {
      float t0 = float(k) / float(bands), t1 = float(k + 1) / float(bands);
      Vector2 p0 = Vector2::Lerp(a, b, t0), p1 = Vector2::Lerp(a, b, t1);
      Vector2 o0 = Vector2::Lerp(oa, ob, t0), o1 = Vector2::Lerp(oa, ob, t1);
      // Sampled at the middle of the band: the first of 8 on a single-segment line uses 0.0625.
      Color c = Color::Lerp(startColor, endColor, Lerp(fa, fb, 0.5f * (t0 + t1)));
      if (c.a <= 0) continue;
      // The corners go round the outline, down one side and back along the other; another order
      // would twist the quad.
      batch.DrawQuad(nullptr, {p0 - o0, p1 - o1, p1 + o1, p0 + o0}, {0, 0}, {1, 1}, c);
    }
  }
}

}  // namespace engine
