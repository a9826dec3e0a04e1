// The store through sentinels against a real primary, two replicas and three sentinels: uploads
// follow a failover to the new primary, every acknowledged upload is on it, the answers in
// between are 200 or 503 and never slow, and with no primary left the answer is a quick 503.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

#include "RedisRankStore.h"
#include "support/RankServerProcess.h"
#include "support/RecordedGame.h"
#include "support/RedisSentinelSet.h"
#include "support/Uploads.h"

namespace orbit::server::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The score Redis holds for the player on level 1, read from that server; -1 when none.
long long StoredScore(int port, const std::string& id) {
  redisContext* c = redisConnect("127.0.0.1", port);
  auto* reply = static_cast<redisReply*>(redisCommand(c, "ZSCORE %s %s", RedisRankStore::ListKey(1).c_str(), id.c_str()));
  long long score = -1;
  if (reply && reply->type == REDIS_REPLY_STRING) {
    score = static_cast<long long>(std::floor(std::strtod(reply->str, nullptr) / static_cast<double>(RedisRankStore::ARRIVALS)));
  }
  freeReplyObject(reply);
  redisFree(c);
  return score;
}

// How the primary goes: asked to hand over, or killed.
enum class Fault { SentinelFailover, KillPrimary };

class RedisFailover : public ::testing::TestWithParam<Fault> {};

TEST_P(RedisFailover, UploadsFollowTheNewPrimaryAndNoAcknowledgedOneIsLost) {
  if (std::string why = RedisSentinelSet::SkipReason(); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  RedisSentinelSet redis(dir.Path());
  const int first = *redis.PrimaryPort();
  // A handover promotes one replica while the old primary still takes writes that the other
  // replica acknowledges, and loses them when that replica follows the new primary: only a
  // write both replicas have survives it. A dead primary takes no more writes, and the
  // sentinels promote the replica furthest along: one replica's acknowledgement is enough.
  const std::string replicas = GetParam() == Fault::SentinelFailover ? "2:1000" : "1:1000";
  const RecordedGame game = PlayOneGame(7, 0.8f);
  RankServerProcess server({"--listen", "127.0.0.1:0", "--db", redis.Url(), "--redis-replicas", replicas, "--replay-workers",
                            "1", "--rate-limit", "off", "--assets", AssetsDir(), "--claim-idle-ms", "2000", "--data",
                            (dir.Path() / "data").string(), "--fixed-ticket-seed", std::to_string(game.gameSeed)},
                           dir.Path() / "server.log");

  // One client uploading fresh ids all along: what each answer was and how long it took.
  std::mutex mutex;
  std::vector<std::pair<std::string, long long>> acknowledged;
  std::map<int, int> statuses;
  std::atomic<bool> stop = false;
  std::atomic<long long> slowestMs = 0;
  std::thread load([&] {
    httplib::Client client("127.0.0.1", server.Port());
    client.set_read_timeout(10, 0);
    for (int i = 0; i < 100000 && !stop; ++i) {
      const std::string id = std::to_string(100000 + i);
      const long long score = 1000 + i;
      const auto start = Clock::now();
      auto result = client.Post("/Rank/Slate042/slate042.php", "id=" + id + "&score=" + std::to_string(score) + "&level=1",
                                "application/x-www-form-urlencoded");
      const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      slowestMs = std::max(slowestMs.load(), ms);
      std::lock_guard lock(mutex);
      ++statuses[result ? result->status : -1];
      if (result && result->status == 200) acknowledged.emplace_back(id, score);
      if (!result || result->status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  // Stopped however the test ends.
  struct Joiner {
    std::atomic<bool>& stop;
    std::thread& thread;
    ~Joiner() {
      stop = true;
      if (thread.joinable()) thread.join();
    }
  } joiner{stop, load};
  auto acknowledgedCount = [&] {
    std::lock_guard lock(mutex);
    return acknowledged.size();
  };
  for (int i = 0; i < 200 && acknowledgedCount() < 50; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_GE(acknowledgedCount(), 50u) << server.Log();

  if (GetParam() == Fault::SentinelFailover) redis.Failover();
  else redis.KillServer(first);
  std::optional<int> second;
  for (int i = 0; i < 300 && (!second || *second == first); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    second = redis.PrimaryPort();
  }
  ASSERT_TRUE(second && *second != first) << "no failover";
  // Uploads go on at the new primary.
  const std::size_t atSwitch = acknowledgedCount();
  for (int i = 0; i < 300 && acknowledgedCount() < atSwitch + 50; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  stop = true;
  load.join();
  std::lock_guard lock(mutex);
  EXPECT_GE(acknowledged.size(), atSwitch + 50) << server.Log();
  for (const auto& [status, count] : statuses) EXPECT_TRUE(status == 200 || status == 503) << status << " x" << count;
  EXPECT_LT(slowestMs.load(), 5000);

  std::printf("failover: %zu acknowledged (%zu before the switch), %d refused with 503, slowest answer %lld ms\n",
              acknowledged.size(), atSwitch, statuses[503], slowestMs.load());
  // Every acknowledged upload is on the new primary.
  std::size_t lost = 0;
  for (const auto& [id, score] : acknowledged) lost += StoredScore(*second, id) != score;
  EXPECT_EQ(lost, 0u) << "of " << acknowledged.size() << " acknowledged";

  // The replay worker the server started follows too: a proof after the failover is verified.
  std::filesystem::path record = WriteFile(dir.Path(), "game.olr", game.bytes);
  std::string answer;
  for (int i = 0; i < 50 && answer.rfind("200 pending", 0) != 0; ++i) {
    answer = ForgeUpload(server.Port(), "77", record, "none", game.score, dir.Path() / "forge.log", TicketFor(server, "77").text);
    if (answer.rfind("200 pending", 0) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_EQ(answer.substr(0, 11), "200 pending") << answer;
  EXPECT_EQ(Settled(server, "77").status, "verified") << server.Log();

  // No primary left: a quick 503.
  redis.KillServers();
  const auto start = Clock::now();
  auto result = server.Upload("78", 5);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 503);
  EXPECT_EQ(result->body, "store unavailable\n");
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

INSTANTIATE_TEST_SUITE_P(Redis, RedisFailover, ::testing::Values(Fault::SentinelFailover, Fault::KillPrimary),
                         [](const auto& info) { return info.param == Fault::SentinelFailover ? "SentinelFailover" : "KillPrimary"; });

}  // namespace
}  // namespace orbit::server::testing
