/*
 * Holds one generator per game, seeded in Begin, from which Draw hands out further seeds. The
 * state is shared by the whole program and outlives a scene.
 */
#include "play/GameStart.h"

#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace orbit {
namespace {
struct State {
  std::optional<uint32_t> seed;
  std::optional<uint32_t> next;
  std::mt19937 draws;
};
State g;
}  // namespace

void GameStart::Begin() {
  g.seed = g.next ? *g.next : engine::Random::NextSeed();
  // Used up here, so the following game goes back to the run's own seeds.
  g.next.reset();
  g.draws.seed(*g.seed);
  if (engine::Engine* e = engine::Engine::Current()) e->RestartFixedSteps();
  engine::Time::RestartSmoothing();
}

std::optional<uint32_t> GameStart::Seed() { return g.seed; }

uint32_t GameStart::Draw() { return g.seed ? static_cast<uint32_t>(g.draws()) : engine::Random::NextSeed(); }

void GameStart::UseSeedOnce(uint32_t seed) { g.next = seed; }

void GameStart::Reset() { g = State{}; }

}  // namespace orbit
