/*
 * Builds triangles for a ring or disc in texture space, and the radii that go with them. Corner x
 * offsets are divided by the aspect and measured x distances multiplied by it, so both count in
 * screen heights.
 */
#include "engine/render/RingMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

void AppendRingTriangles(std::vector<Vector2>& triangles, Vector2 centre, float inner, float outer, float aspect,
                         int segments) {
  // The negated comparisons also turn away NaN, which fails every ordering test.
  if (!(outer > 0) || !(aspect > 0) || segments < 3 || !(outer > inner)) return;
  inner = std::max(inner, 0.f);
  float step = 2 * std::numbers::pi_v<float> / float(segments);
  auto at = [&](float radius, int i) {
    // The wrap gives the last corner angle 0 exactly, so the ring closes without a rounding gap.
    float a = step * float(i % segments);
    return Vector2{centre.x + radius * std::cos(a) / aspect, centre.y + radius * std::sin(a)};
  };
  triangles.reserve(triangles.size() + size_t(segments) * 6);
  for (int i = 0; i < segments; ++i) {
    Vector2 o0 = at(outer, i), o1 = at(outer, i + 1);
    if (inner == 0) {
      triangles.insert(triangles.end(), {centre, o0, o1});
      continue;
    }
    Vector2 i0 = at(inner, i), i1 = at(inner, i + 1);
    triangles.insert(triangles.end(), {i0, o0, o1, i0, o1, i1});
  }
}

float FarthestCorner(Vector2 centre, Vector2 low, Vector2 high, float aspect) {
  float x = std::max(std::abs(low.x - centre.x), std::abs(high.x - centre.x)) * aspect;
  float y = std::max(std::abs(low.y - centre.y), std::abs(high.y - centre.y));
  return std::sqrt(x * x + y * y);
}

float CoveringRadius(float radius, int segments) {
  // Edge midpoints lie at radius * cos(pi / segments); with 4 segments, radius 1 needs corners at
  // about 1.414.
  return radius / std::cos(std::numbers::pi_v<float> / float(std::max(segments, 3)));
}

}  // namespace engine
