/*
 * Hands out seeds from one shared generator when a run seed is set, so the order of calls matters,
 * and from the steady clock otherwise.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <random>

namespace engine {
namespace {
std::optional<uint32_t> g_seed;
std::mt19937 g_sequence;
}  // namespace

void Random::SetRunSeed(std::optional<uint32_t> seed) {
  g_seed = seed;
  // Setting the same seed again restarts the sequence.
  if (seed) g_sequence.seed(*seed);
}

std::optional<uint32_t> Random::RunSeed() { return g_seed; }

uint32_t Random::NextSeed() {
  if (g_seed) return static_cast<uint32_t>(g_sequence());
  auto t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return static_cast<uint32_t>(t ^ (t >> 32));
}

}  // namespace engine
