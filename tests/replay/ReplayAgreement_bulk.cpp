// Hand-played games by the hundred, each replayed from its record on a fresh scene. Its own
// binary and CTest tests (one per shard of games), so the bulk runs beside the unit tests.
#include <gtest/gtest.h>

#include <cstdlib>

#include "replay/HandPlay.h"

namespace {

class ReplayAgreement : public replaytest::HandPlay {};

uint32_t EnvNumber(const char* name, uint32_t fallback) {
  const char* v = std::getenv(name);
  return v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : fallback;
}

TEST_F(ReplayAgreement, EveryGameOfTheShardReplaysToItsScore) {
  const uint32_t shard = EnvNumber("REPLAY_SHARD", 0);
  const uint32_t games = EnvNumber("REPLAY_GAMES", 50);
  // Sessions of 25 games, so later games start after long runs of earlier ones.
  int revives = 0;
  uint32_t played = 0;
  for (uint32_t session = 0; played < games; ++session) {
    const uint32_t n = std::min<uint32_t>(25, games - played);
    std::vector<replaytest::PlayedGame> run = Play(1000 * (shard + 1) + session, n);
    ASSERT_EQ(run.size(), n) << "session " << session;
    replaytest::ExpectReplaysAgree(run, assetsDir, revives);
    played += n;
  }
  EXPECT_GT(revives, 0);
  std::printf("%u games replayed, %d revives\n", played, revives);
}

}  // namespace
