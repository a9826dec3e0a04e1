/*
 * Holds the seed of the current game and one waiting for the next, in a single state shared by the
 * whole program. A Use call parks a seed, Begin moves it into place and reseeds the generator, and
 * Draw hands out that generator's numbers in order.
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
  std::string ticket;
  std::string nextTicket;
  std::mt19937 draws;
};
State g;
}  // namespace

void GameStart::Begin() {
  g.seed = g.next ? *g.next : engine::Random::NextSeed();
  g.ticket = g.next ? std::move(g.nextTicket) : std::string();
  // Cleared only now, since the seed and the ticket above both test it.
  g.next.reset();
  g.nextTicket.clear();
  g.draws.seed(*g.seed);
  if (engine::Engine* e = engine::Engine::Current()) e->RestartFixedSteps();
  engine::Time::RestartSmoothing();
}

std::optional<uint32_t> GameStart::Seed() { return g.seed; }

uint32_t GameStart::Draw() { return g.seed ? static_cast<uint32_t>(g.draws()) : engine::Random::NextSeed(); }

void GameStart::UseSeedOnce(uint32_t seed) {
  g.next = seed;
  // Drops a waiting ticket, whose text belongs to another seed.
  g.nextTicket.clear();
}

void GameStart::UseTicketOnce(uint32_t seed, std::string ticket) {
  g.next = seed;
  g.nextTicket = std::move(ticket);
}

const std::string& GameStart::Ticket() { return g.ticket; }

void GameStart::Reset() { g = State{}; }

}  // namespace orbit
