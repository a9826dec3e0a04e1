#pragma once
// The bot's first game of a seed, played headless on hand-like frame times (14 to 20 ms) and
// recorded: a real record for the tests that need one (test support, not in the game).
#include <cstdint>
#include <string>

namespace orbit {

struct BotGame {
  std::string record;  // encoded; empty when no game ended within the frame budget
  int32_t score = 0;   // as the game's end took it
};

BotGame PlayBotGame(const std::string& assetsDir, uint32_t seed, float skill, int maxFrames = 200000);

}  // namespace orbit
