#include "replay/Replayer.h"

#include <gtest/gtest.h>

#include "replay/GameRecordCodec.h"
#include "replay/HandPlay.h"

namespace {

using orbit::GameRecord;
using orbit::GameRecordCodec;
using orbit::Replayer;

class ReplayerTest : public replaytest::HandPlay {};

TEST_F(ReplayerTest, HandPlayedGamesReplayToTheirScores) {
  std::vector<replaytest::PlayedGame> games = Play(7, 12);
  ASSERT_EQ(games.size(), 12u);
  int revives = 0;
  replaytest::ExpectReplaysAgree(games, assetsDir, revives);
  EXPECT_GT(revives, 0) << "no game of the sample was revived";
}

// A record changed after the game was played replays to something else, and says what.
TEST_F(ReplayerTest, DoctoredRecordsAreRefusedWithTheirReason) {
  std::vector<replaytest::PlayedGame> games = Play(3, 8);
  ASSERT_EQ(games.size(), 8u);
  // A game whose end is a crash's (no offer, or the revive used), not a player's answer.
  const GameRecord* withTaps = nullptr;
  for (const replaytest::PlayedGame& g : games)
    if (!g.record.taps.empty() && (!g.record.reviveOffered || !g.record.revives.empty())) withTaps = &g.record;
  ASSERT_NE(withTaps, nullptr);
  Replayer replayer(assetsDir);

  GameRecord droppedFrames = *withTaps;
  // Cut before the first tap: the plane rides the start circle, which never fades, for ever.
  droppedFrames.frameTimes.resize(droppedFrames.taps.front());
  droppedFrames.taps.clear();
  droppedFrames.revives.clear();
  droppedFrames.planes.clear();
  droppedFrames.scales.clear();
  GameRecord longer = *withTaps;
  longer.frameTimes.insert(longer.frameTimes.end(), 300, 1.f / 60);
  GameRecord extraTap = *withTaps;
  // Two seconds pass between a crash and the end: the plane is dead five frames before it.
  extraTap.taps.push_back(static_cast<uint32_t>(extraTap.frameTimes.size() - 5));
  GameRecord pastTheEnd = *withTaps;
  pastTheEnd.taps.push_back(static_cast<uint32_t>(pastTheEnd.frameTimes.size()));
  GameRecord revived = *withTaps;
  revived.reviveOffered = true;
  revived.revives = {1};

  struct Case {
    const char* name;
    const GameRecord& record;
    const char* reason;
  } cases[] = {
      {"dropped frames", droppedFrames, "did not end"},
      {"frames added after the end", longer, "ended at frame"},
      {"a revive before any crash", revived, "no revive offered"},
      {"a tap added after the crash", extraTap, "launched nothing"},
      {"a tap past the last frame", pastTheEnd, "past the last frame"},
  };
  for (const Case& c : cases) {
    Replayer::Result r = replayer.Run(c.record);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
  }
}

TEST_F(ReplayerTest, ARecordOfAnotherVersionIsRefusedBeforeAnyReplay) {
  std::vector<replaytest::PlayedGame> games = Play(5, 1);
  ASSERT_EQ(games.size(), 1u);
  std::string bytes = GameRecordCodec::Encode(games[0].record);
  bytes[0] = static_cast<char>(GameRecord::kSimulationVersion + 1);
  Replayer::Result r = Replayer(assetsDir).RunBytes(bytes);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.frames, 0u);
  EXPECT_NE(r.error.find("simulation version"), std::string::npos) << r.error;
}

}  // namespace
