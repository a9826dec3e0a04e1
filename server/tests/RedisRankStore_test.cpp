// The Redis store against a real redis-server of its own: what a restart of Redis leaves it
// to heal, what a client is told when Redis is gone, and what one upload list costs Redis.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "RedisRankStore.h"
#include "support/RankServerProcess.h"

namespace orbit::server::testing {
namespace {

class RedisRankStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!RedisProcess::Program()) GTEST_SKIP() << "redis-server is not installed";
    redis_ = std::make_unique<RedisProcess>(dir_.Path());
    store_ = std::make_unique<RedisRankStore>(RedisAddress{.host = "127.0.0.1", .port = redis_->Port()});
  }

  TempDir dir_;
  std::unique_ptr<RedisProcess> redis_;
  std::unique_ptr<RedisRankStore> store_;
};

// The shared replay queue is fair: workers take jobs round-robin across addresses, then across
// the players of an address; a player past its share swaps its oldest waiting job for the
// newest (the old one settled as replaced, never replayed), and an address past its share is
// refused with its own reason.
TEST_F(RedisRankStoreTest, WorkersTakeJobsInFairTurnWithinEachShare) {
  redisContext* c = redisConnect("127.0.0.1", redis_->Port());
  freeReplyObject(redisCommand(c, "XGROUP CREATE %s %s 0 MKSTREAM", RedisRankStore::REPLAY_STREAM, RedisRankStore::REPLAY_GROUP));
  redisFree(c);
  int nonce = 0;
  auto add = [&](const std::string& address, const std::string& id) {
    return store_->SubmitTicketed({id, 10, 1}, "proof of " + id, "n" + std::to_string(++nonce), 4102444800, address)
        .value_or(0);
  };
  std::map<std::string, std::vector<std::int64_t>> uploads;  // "address/id" -> its uploads in order
  for (auto [address, id] : std::vector<std::pair<std::string, std::string>>{
           {"A", "a1"}, {"A", "a1"}, {"A", "a1"}, {"A", "a2"}, {"B", "b1"}, {"B", "b1"}, {"A", "a1"}}) {
    uploads[address + "/" + id].push_back(add(address, id));
  }
  const auto& a1 = uploads["A/a1"];
  const auto& a2 = uploads["A/a2"];
  const auto& b1 = uploads["B/b1"];
  // a1's fourth took its first's place: that one is settled first, without a replay.
  const std::vector<std::pair<std::int64_t, bool>> order = {
      {a1[0], true}, {a1[1], false}, {b1[0], false}, {a2[0], false}, {b1[1], false}, {a1[2], false}, {a1[3], false}};
  for (const auto& [upload, replaced] : order) {
    std::optional<RedisRankStore::TakenJob> taken = store_->TakeJob("w");
    ASSERT_TRUE(taken) << upload;
    EXPECT_EQ(taken->job.upload, upload);
    EXPECT_EQ(taken->replaced, replaced) << upload;
    if (!replaced) EXPECT_EQ(taken->job.proof, "proof of " + taken->job.submission.id);
    store_->FinishJob(taken->entryId, taken->job.proof.size());
  }
  EXPECT_FALSE(store_->TakeJob("w"));

  // An address's share: a hundred waiting, from any number of its players.
  for (int i = 0; i < RankStore::MAX_WAITING_PER_ADDRESS; ++i) ASSERT_GT(add("C", "c" + std::to_string(i)), 0) << i;
  try {
    add("C", "c-late");
    ADD_FAILURE() << "an address past its share was queued";
  } catch (const StoreError& error) {
    EXPECT_EQ(error.reason(), RankStore::ADDRESS_FULL);
  }
  EXPECT_TRUE(store_->Uploads("c-late").empty());
  EXPECT_GT(add("D", "d1"), 0);  // another address is not held up by it
  // A refused upload spent no ticket: the same nonce goes through once there is room.
  ASSERT_TRUE(store_->TakeJob("w"));
  EXPECT_GT(store_->SubmitTicketed({"c-late", 10, 1}, "proof", "n" + std::to_string(nonce - 1), 4102444800, "C").value_or(0), 0);
}

// A restarted Redis has none of the scripts and none of the connections: each kind of call
// heals on its first try.
TEST_F(RedisRankStoreTest, EveryCallWorksOnTheFirstTryAfterARedisRestart) {
  store_->Submit({"1", 10, 1});
  store_->SubmitPending({"1", 20, 1}, "proof");
  ASSERT_EQ(store_->Uploads("1").size(), 1u);
  redis_->Restart();

  EXPECT_TRUE(store_->Submit({"2", 30, 1}));
  std::int64_t pending = store_->SubmitPending({"3", 40, 1}, "proof");
  EXPECT_GT(pending, 0);
  EXPECT_GT(store_->SubmitRejected({"3", 50, 1}, "version"), 0);
  store_->Resolve(pending, true, "");
  auto uploads = store_->Uploads("3");
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[1].status, UploadStatus::Verified);
  auto top = store_->TopOf(1, 10, ListKind::VerifiedOnly);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].id, "3");

  // Scripts flushed with Redis still running: the same.
  redisContext* c = redisConnect("127.0.0.1", redis_->Port());
  freeReplyObject(redisCommand(c, "SCRIPT FLUSH"));
  redisFree(c);
  EXPECT_GT(store_->SubmitPending({"4", 60, 1}, "proof"), 0);
  EXPECT_EQ(store_->Uploads("4").size(), 1u);
}

// A Redis that stops answering (frozen, its sockets open, as behind a cut network): the
// command caught in it fails after its timeout, the ones after it at once, on the pool and
// on the upload writer alike, and the store works again soon after Redis answers.
TEST_F(RedisRankStoreTest, AStoreThatStopsAnsweringFailsFastAndComesBack) {
  ASSERT_TRUE(store_->Submit({"1", 10, 1}));
  ASSERT_EQ(kill(redis_->Pid(), SIGSTOP), 0);
  auto failsAfter = [](const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(work(), StoreError);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const double first = failsAfter([&] { store_->TopOf(1, 10, ListKind::Default); });
  EXPECT_GT(first, 0.3);  // a slow answer is waited for
  EXPECT_LT(first, 1.0);
  EXPECT_LT(failsAfter([&] { store_->Submit({"2", 20, 1}); }), 0.2);
  EXPECT_LT(failsAfter([&] { store_->Uploads("1"); }), 0.2);

  ASSERT_EQ(kill(redis_->Pid(), SIGCONT), 0);
  bool back = false;
  for (int i = 0; i < 40 && !back; ++i) {
    try {
      back = store_->Submit({"3", 30, 1});
    } catch (const StoreError&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  EXPECT_TRUE(back);
  EXPECT_EQ(store_->TopOf(1, 10, ListKind::Default).size(), 2u);
}

// Counts the commands clients (not scripts) send while `work` runs, as MONITOR shows them.
template <typename Work>
int ClientCommands(int port, Work work) {
  redisContext* monitor = redisConnect("127.0.0.1", port);
  freeReplyObject(redisCommand(monitor, "MONITOR"));
  work();
  timeval quiet{0, 300000};
  redisSetTimeout(monitor, quiet);
  int commands = 0;
  void* raw = nullptr;
  // Bounded: the store is idle once `work` returned, so the reads soon time out.
  for (int i = 0; i < 1000 && redisGetReply(monitor, &raw) == REDIS_OK; ++i) {
    auto* line = static_cast<redisReply*>(raw);
    std::string text(line->str, line->len);
    if (text.find(" lua]") == std::string::npos) ++commands;
    freeReplyObject(line);
  }
  redisFree(monitor);
  return commands;
}

TEST_F(RedisRankStoreTest, AFullUploadListCostsOneRoundTrip) {
  for (int i = 0; i < RankStore::KEPT_UPLOADS + 3; ++i) store_->SubmitRejected({"7", i, 1}, "version");
  std::vector<UploadRecord> uploads;
  int commands = ClientCommands(redis_->Port(), [&] { uploads = store_->Uploads("7"); });
  EXPECT_EQ(uploads.size(), static_cast<std::size_t>(RankStore::KEPT_UPLOADS));
  EXPECT_EQ(uploads.front().submission.score, RankStore::KEPT_UPLOADS + 2);
  EXPECT_EQ(uploads.front().reason, "version");
  EXPECT_LE(commands, 2);
}

// A plain upload's key check rides its write: one command from the client, and the id's first
// key holds from then on, as ClaimKey keeps it.
TEST_F(RedisRankStoreTest, AnUploadWithItsKeyCheckIsOneCommand) {
  struct Case {
    Submission submission;
    std::string keyHash;
    std::optional<bool> changed;  // none: the key does not hold
  } cases[] = {
      {{"1", 10, 1}, "", true},         // never seen with a key
      {{"2", 10, 1}, "h2", true},       // claims its key
      {{"2", 20, 1}, "h2", true},
      {{"2", 15, 1}, "h2", false},      // no better
      {{"2", 30, 1}, "other", std::nullopt},
      {{"2", 40, 1}, "", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<bool> changed;
    int commands = ClientCommands(redis_->Port(), [&] { changed = store_->SubmitWithKey(c.submission, c.keyHash); });
    EXPECT_EQ(changed, c.changed) << c.submission.id << " " << c.submission.score << " " << c.keyHash;
    EXPECT_EQ(commands, 1) << c.submission.id << " " << c.submission.score;
  }
  EXPECT_TRUE(store_->ClaimKey("2", "h2"));
  EXPECT_FALSE(store_->ClaimKey("2", ""));
  EXPECT_TRUE(store_->ClaimKey("1", ""));
  auto top = store_->Top(1, 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].id, "2");
  EXPECT_EQ(top[1].id, "1");
  EXPECT_EQ(store_->TopOf(1, 10, ListKind::Default)[0].score, 20);

  // Scripts flushed: the batch's script is loaded again and the upload goes through.
  redisContext* c = redisConnect("127.0.0.1", redis_->Port());
  freeReplyObject(redisCommand(c, "SCRIPT FLUSH"));
  redisFree(c);
  EXPECT_EQ(store_->SubmitWithKey({"2", 50, 1}, "h2"), std::optional<bool>(true));
  EXPECT_EQ(store_->Top(1, 1)[0].score, 50);
}

// Redis gone: the client gets a plain 503; where and why stays in the server's log.
TEST(RedisStoreDown, ClientsGetAPlainReasonAndTheLogTheDetail) {
  if (!RedisProcess::Program()) GTEST_SKIP() << "redis-server is not installed";
  TempDir dir;
  RedisProcess redis(dir.Path());
  RankServerProcess server({"--listen", "127.0.0.1:0", "--db", redis.Url(), "--replay-workers", "0", "--rate-limit",
                            "off"},
                           dir.Path() / "server.log");
  ASSERT_EQ(server.Upload("1", 10)->status, 200);
  redis.Stop();
  const std::string proof = "&proof=AQ";
  struct Case {
    const char* what;
    std::function<httplib::Result()> request;
  } cases[] = {
      {"upload", [&] { return server.Upload("1", 20); }},
      {"upload with a proof", [&] { return server.Upload("id=1&score=20&level=1" + proof); }},
      {"list", [&] { return server.Get("/Rank/Slate042/get_rank_slate042.php??level=2"); }},
      {"upload list", [&] { return server.Get("/Rank/Slate042/uploads?id=1"); }},
  };
  for (const Case& c : cases) {
    httplib::Result result = c.request();
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(result->status, 503) << c.what;
    EXPECT_EQ(result->body, "store unavailable\n") << c.what;
  }
  EXPECT_NE(server.Log().find("store: redis:"), std::string::npos) << server.Log();
}

}  // namespace
}  // namespace orbit::server::testing
