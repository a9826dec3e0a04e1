/*
 * Reseed shuffles the numbers 0 to 255 into a table. Sample uses that table to hash the four
 * corners of the lattice cell around a point, turns each hash into a gradient and blends the four
 * results. The same seed builds the same table, so samples repeat.
 */
#include "engine/core/PerlinNoise.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {
namespace {
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Grad(uint8_t hash, float x, float y) {
  // Eight directions: the axes and the diagonals.
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}
}  // namespace

void PerlinNoise::Reseed(uint32_t seed) {
  std::mt19937 random(seed);
  for (int i = 0; i < 256; ++i) perm_[size_t(i)] = uint8_t(i);
  // Our own Fisher-Yates: std::shuffle may differ between standard libraries.
  for (int i = 255; i > 0; --i) {
    int j = static_cast<int>(random() % uint32_t(i + 1));
    std::swap(perm_[size_t(i)], perm_[size_t(j)]);
  }
  for (int i = 0; i < 256; ++i) perm_[size_t(i + 256)] = perm_[size_t(i)];
}

float PerlinNoise::Sample(float x, float y) const {
  float fx = std::floor(x), fy = std::floor(y);
  // The mask wraps negative cells as well: -0.5 floors to -1, and -1 & 255 is 255, so the pattern
  // repeats every 256 units.
  int xi = static_cast<int>(fx) & 255, yi = static_cast<int>(fy) & 255;
  x -= fx;
  y -= fy;
  float u = Fade(x), v = Fade(y);
  auto p = [this](int i) { return perm_[size_t(i)]; };
  // Both sums reach at most 255 + 255 = 510, so a + 1 and b + 1 below still fall inside the 512
  // entries.
  int a = p(xi) + yi, b = p(xi + 1) + yi;
  float n00 = Grad(p(a), x, y), n10 = Grad(p(b), x - 1, y);
  float n01 = Grad(p(a + 1), x, y - 1), n11 = Grad(p(b + 1), x - 1, y - 1);
  float nx0 = n00 + (n10 - n00) * u, nx1 = n01 + (n11 - n01) * u;
  float n = nx0 + (nx1 - nx0) * v;  // within about -1..1
  return std::clamp(0.5f + 0.5f * n, 0.f, 1.f);
}

}  // namespace engine
