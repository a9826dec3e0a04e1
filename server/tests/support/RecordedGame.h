#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace orbit::server::testing {

// A real game's record: the bot plays seed `seed` in this process on hand-like frame times
// until its first game ends. The encoded record, the score the game ended with, and the
// game's own seed (drawn from the run's), which a ticket must carry for the record to fit.
struct RecordedGame {
  std::string bytes;
  std::int64_t score = 0;
  std::uint32_t gameSeed = 0;
};
RecordedGame PlayOneGame(std::uint32_t seed, float skill);

// One real game for every test of this process, played once: the bot's first game of seed 7
// at skill 0.8, half a minute long.
const RecordedGame& SharedGame();

// The game's data folder the replays read.
std::string AssetsDir();

// Writes bytes to a file under folder; its path.
std::filesystem::path WriteFile(const std::filesystem::path& folder, const std::string& name, const std::string& bytes);

}  // namespace orbit::server::testing
