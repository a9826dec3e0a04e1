#pragma once
// Seeds for the run's random choices. Normally taken from the clock; with a run seed
// (--seed) they come from one generator, so a run repeats exactly.
#include <cstdint>
#include <optional>

namespace engine {

class Random {
 public:
  static void SetRunSeed(std::optional<uint32_t> seed);
  static std::optional<uint32_t> RunSeed();
  // A fresh seed for one generator.
  static uint32_t NextSeed();
};

}  // namespace engine
