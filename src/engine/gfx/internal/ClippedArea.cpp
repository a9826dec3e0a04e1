#include "engine/gfx/internal/ClippedArea.h"

#include <array>
#include <cmath>

namespace engine {

float ClippedArea(std::span<const Vector2> polygon, Vector2 low, Vector2 high) {
  // Each box edge can add a corner: 8 in, 12 out at most.
  std::array<Vector2, 12> a{}, b{};
  int n = 0;
  for (Vector2 p : polygon)
    if (n < 8) a[size_t(n++)] = p;
  // One edge of the box at a time: axis 0 is x, 1 is y; the low side, then the high.
  for (int edge = 0; edge < 4 && n > 0; ++edge) {
    int axis = edge / 2;
    bool highSide = edge % 2;
    float bound = axis ? (highSide ? high.y : low.y) : (highSide ? high.x : low.x);
    auto value = [&](Vector2 p) { return axis ? p.y : p.x; };
    auto inside = [&](Vector2 p) { return highSide ? value(p) <= bound : value(p) >= bound; };
    int m = 0;
    for (int i = 0; i < n; ++i) {
      Vector2 p = a[size_t(i)], q = a[size_t((i + 1) % n)];
      bool pin = inside(p), qin = inside(q);
      if (pin) b[size_t(m++)] = p;
      if (pin != qin && m < 12) {
        float t = (bound - value(p)) / (value(q) - value(p));
        b[size_t(m++)] = Vector2{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
      }
    }
    n = m;
    a = b;
  }
  float twice = 0;
  for (int i = 0; i < n; ++i) {
    Vector2 p = a[size_t(i)], q = a[size_t((i + 1) % n)];
    twice += p.x * q.y - q.x * p.y;
  }
  return std::abs(twice) * 0.5f;
}

}  // namespace engine
