/*
 * Supplies game records for tests by letting the bot play in this process, and puts bytes on disk
 * for callers that need a file.
 */
#include "RecordedGame.h"

#include <fstream>

#include "replay/BotGame.h"

namespace orbit::server::testing {

std::string AssetsDir() { return ORBIT_ASSETS_DIR; }

std::filesystem::path WriteFile(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
  std::filesystem::path path = folder / name;
  // The stream is a temporary, so the file is closed before the path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

RecordedGame PlayOneGame(std::uint32_t seed, float skill) {
  BotGame game = PlayBotGame(AssetsDir(), seed, skill);
  return RecordedGame{game.record, game.score};
}

}  // namespace orbit::server::testing
