/*
 * Supplies replay tests with a bot-played game and the files they need.
 */
#include "RecordedGame.h"

#include <fstream>

#include "support/BotGame.h"
#include "replay/GameRecordCodec.h"

namespace orbit::server::testing {

std::string AssetsDir() { return ORBIT_ASSETS_DIR; }

std::filesystem::path WriteFile(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
  std::filesystem::path path = folder / name;
  // The stream is a temporary, closed at the end of this statement, so the file is complete when
  // its path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

RecordedGame PlayOneGame(std::uint32_t seed, float skill) {
  BotGame game = PlayBotGame(AssetsDir(), seed, skill);
  GameRecordCodec::Decoded decoded = GameRecordCodec::Decode(game.record);
  // The game's seed is read back from the encoded record; 0 means it did not decode.
  return RecordedGame{game.record, game.score, decoded.record ? decoded.record->seed : 0};
}

const RecordedGame& SharedGame() {
  static const RecordedGame game = PlayOneGame(7, 0.8f);
  return game;
}

}  // namespace orbit::server::testing
