#pragma once
// Dialogue records: the lines of up to four speakers from a level on, and the list a game
// ships.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vrel {

struct GameTalk {
  int32_t level_limit = 0;
  std::array<std::vector<std::string>, 4> speaker_lines;  // one list per speaker
};

struct AllGameTalk {
  std::vector<GameTalk> game_talks;
};

}  // namespace vrel
