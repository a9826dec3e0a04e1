#include "replay/Replayer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "replay/GameRecordCodec.h"
#include "replay/HandPlay.h"

namespace {

using orbit::GameRecord;
using orbit::GameRecordCodec;
using orbit::Replayer;

class ReplayerTest : public replaytest::HandPlay {};

// Each recorded game, replayed on a fresh scene from its bytes, ends where the client's did
// with the client's score.
void ExpectReplaysAgree(const std::vector<replaytest::PlayedGame>& games, const std::string& assets, int& revives) {
  Replayer replayer(assets);
  for (size_t i = 0; i < games.size(); ++i) {
    const replaytest::PlayedGame& g = games[i];
    Replayer::Result r = replayer.RunBytes(GameRecordCodec::Encode(g.record));
    EXPECT_TRUE(r.ok) << "game " << i << " seed " << g.record.seed << ": " << r.error;
    EXPECT_EQ(r.score, g.score) << "game " << i << " seed " << g.record.seed;
    EXPECT_EQ(r.frames, g.record.frameTimes.size()) << "game " << i;
    revives += r.revives;
  }
}

TEST_F(ReplayerTest, HandPlayedGamesReplayToTheirScores) {
  std::vector<replaytest::PlayedGame> games = Play(7, 12);
  ASSERT_EQ(games.size(), 12u);
  int revives = 0;
  ExpectReplaysAgree(games, assetsDir, revives);
}

}  // namespace
