#pragma once
// Where a new game starts: its own seed, from which the level's shuffles and the camera's
// shakes draw in order, and a fresh clock phase (fixed steps and smoothed time). A game then
// depends on its seed, its frame times and its taps alone, not on the games before it, so
// its record replays it from a fresh scene.
#include <cstdint>
#include <optional>
#include <string>

namespace orbit {

class GameStart {
 public:
  // Each change to Playing. The seed comes from the run's sequence (the clock without one),
  // or from UseSeedOnce.
  static void Begin();
  // The seed of the game under way; none before the first game.
  static std::optional<uint32_t> Seed();
  // The seed of one generator of the game's random choices. Before any game: the run's.
  static uint32_t Draw();
  // The next Begin takes this seed: a replay starts its game from the record's.
  static void UseSeedOnce(uint32_t seed);
  // The next Begin takes a rank server's ticket: its seed, and its text for the record.
  // A newer ticket replaces one still waiting.
  static void UseTicketOnce(uint32_t seed, std::string ticket);
  // The ticket of the game under way; empty when it began on a seed of its own.
  static const std::string& Ticket();
  // No game, no seed waiting (tests, a replay that ends).
  static void Reset();
};

}  // namespace orbit
