#pragma once
// Seeded 2D gradient noise: smooth, repeatable, about 0.5 on average, within 0..1.
#include <array>
#include <cstdint>

namespace engine {

class PerlinNoise {
 public:
  explicit PerlinNoise(uint32_t seed = 0) { Reseed(seed); }
  void Reseed(uint32_t seed);
  // 0.5 on every whole-number lattice point; varies smoothly between them.
  float Sample(float x, float y) const;

 private:
  std::array<uint8_t, 512> perm_{};  // a shuffle of 0..255, twice, so lookups need no wrap
};

}  // namespace engine
