#pragma once
// Seeds for the run's random choices. Normally taken from the clock; with a run seed
// (--seed) they come from one generator, so a run repeats exactly.
#include <cstdint>
#include <limits>
#include <optional>

namespace engine {

class Random {
 public:
  static void SetRunSeed(std::optional<uint32_t> seed);
  static std::optional<uint32_t> RunSeed();
  // A fresh seed for one generator.
  static uint32_t NextSeed();

  // A whole number from lo to hi (both in), from a generator of full 32-bit words such as
  // std::mt19937. Not std::uniform_int_distribution: its draws differ between standard
  // libraries, and a seeded run must repeat on every build (native and browser alike).
  template <class Rng>
  static int Range(Rng& rng, int lo, int hi) {
    static_assert(Rng::min() == 0 && Rng::max() == std::numeric_limits<uint32_t>::max());
    if (hi <= lo) return lo;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo) + 1u;  // 0: all 2^32
    uint32_t x = static_cast<uint32_t>(rng());
    if (span != 0) {
      // Words past the last whole multiple of span would favour the low values: drawn again.
      const uint32_t limit = std::numeric_limits<uint32_t>::max() - std::numeric_limits<uint32_t>::max() % span;
      while (x >= limit) x = static_cast<uint32_t>(rng());
      x %= span;
    }
    return static_cast<int>(static_cast<int64_t>(lo) + x);
  }
};

}  // namespace engine
