// What each verdict does to the lists, on both stores: a rejected upload never replaces or
// lowers what the player had, a verified one enters the verified list.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <memory>

#include "RedisRankStore.h"
#include "SqliteRankStore.h"
#include "support/RankServerProcess.h"

namespace orbit::server::testing {
namespace {

using List = std::vector<std::pair<std::string, long long>>;

class UploadStatusTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Redis) {
      if (!RedisProcess::Program()) GTEST_SKIP() << "redis-server is not installed";
      redis_ = std::make_unique<RedisProcess>(dir_.Path());
      store_ = std::make_unique<RedisRankStore>(RedisAddress{.host = "127.0.0.1", .port = redis_->Port()});
    } else {
      store_ = std::make_unique<SqliteRankStore>(dir_.Path() / "data", SyncMode::Normal);
    }
  }

  List Top(ListKind kind = ListKind::Default) {
    List list;
    for (const RankEntry& entry : store_->TopOf(1, 100, kind)) list.emplace_back(entry.id, entry.score);
    return list;
  }
  std::int64_t Pending(const std::string& id, long long score) { return store_->SubmitPending({id, score, 1}, "proof"); }

  TempDir dir_;
  std::unique_ptr<RedisProcess> redis_;
  std::unique_ptr<RankStore> store_;
};

TEST_P(UploadStatusTest, RejectedGoesBackToWhatWasNotRejected) {
  store_->Submit({"1", 30, 1});
  store_->Submit({"2", 30, 1});
  std::int64_t forged = Pending("1", 50);
  std::int64_t lower = Pending("3", 40);
  std::int64_t higher = Pending("3", 60);
  std::int64_t alone = Pending("4", 70);
  // Pending uploads rank at once in the default list.
  EXPECT_EQ(Top(), (List{{"4", 70}, {"3", 60}, {"1", 50}, {"2", 30}}));

  store_->Resolve(forged, false, "score mismatch: replayed 12");
  store_->Resolve(higher, false, "the tap at frame 3 launched nothing");
  store_->Resolve(alone, false, "timeout");
  // Player 1 is back at 30 with its first arrival, still ahead of 2; player 3 at its other
  // pending upload; player 4 had nothing else.
  EXPECT_EQ(Top(), (List{{"3", 40}, {"1", 30}, {"2", 30}}));

  store_->Resolve(lower, true, "");
  store_->Resolve(forged, true, "");  // a second verdict changes nothing
  EXPECT_EQ(Top(), (List{{"3", 40}, {"1", 30}, {"2", 30}}));
  EXPECT_EQ(Top(ListKind::VerifiedOnly), (List{{"3", 40}}));

  std::int64_t refused = store_->SubmitRejected({"2", 99, 1}, "version: the record is of simulation version 9");
  EXPECT_EQ(Top(), (List{{"3", 40}, {"1", 30}, {"2", 30}}));

  // Proof-less uploads have no verdict and keep no record: only the proofs are listed.
  auto uploads = store_->Uploads("1");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].upload, forged);
  EXPECT_EQ(uploads[0].status, UploadStatus::Rejected);
  EXPECT_EQ(uploads[0].reason, "score mismatch: replayed 12");
  EXPECT_EQ(uploads[0].submission.score, 50);
  auto second = store_->Uploads("2");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].upload, refused);
  EXPECT_EQ(second[0].status, UploadStatus::Rejected);
}

TEST_P(UploadStatusTest, KeepsTheLastUploadsOfEachPlayer) {
  for (int i = 0; i < RankStore::KEPT_UPLOADS + 5; ++i) Pending("8", i);
  auto uploads = store_->Uploads("8");
  ASSERT_EQ(uploads.size(), static_cast<std::size_t>(RankStore::KEPT_UPLOADS));
  EXPECT_EQ(uploads.front().submission.score, RankStore::KEPT_UPLOADS + 4);
  EXPECT_EQ(uploads.back().submission.score, 5);
}

// The upload list is trimmed to the last few, pending ones included: a rejection's restore
// still finds a pending upload that was trimmed away, and its verdict ranks it.
TEST_P(UploadStatusTest, AVerifiedScoreSurvivesTheTrimmingOfTheUploadList) {
  std::int64_t forged = Pending("5", 90);
  std::int64_t honest = Pending("5", 40);
  for (int i = 0; i < RankStore::KEPT_UPLOADS; ++i) store_->SubmitRejected({"5", 10, 1}, "version: the record is of simulation version 9");
  store_->Resolve(forged, false, "score mismatch: replayed 40");
  EXPECT_EQ(Top(), (List{{"5", 40}}));
  store_->Resolve(honest, true, "");
  EXPECT_EQ(Top(), (List{{"5", 40}}));
  EXPECT_EQ(Top(ListKind::VerifiedOnly), (List{{"5", 40}}));
}

// Job i of many for the shared queue: an id and a ticket of its own, a hundred to an address
// (each address's share).
std::int64_t QueueJob(RedisRankStore& store, int i, const std::string& proof, const std::string& id = "") {
  const std::string address = "10.0." + std::to_string(i / RankStore::MAX_WAITING_PER_ADDRESS) + ".1";
  return store
      .SubmitTicketed({id.empty() ? std::to_string(100000 + i) : id, i, 1}, proof, "nonce-" + std::to_string(i),
                      4102444800, id.empty() ? address : "10.9.9.9")
      .value_or(0);
}

// With no worker anywhere the stream of replay jobs would grow without end: past its bound an
// upload with a proof is refused (the server answers 503) and the list is left as it was.
TEST(RedisReplayStream, IsBoundedAndRefusesTheUploadPastIt) {
  if (!RedisProcess::Program()) GTEST_SKIP() << "redis-server is not installed";
  TempDir dir;
  RedisProcess redis(dir.Path());
  RedisRankStore store(RedisAddress{.host = "127.0.0.1", .port = redis.Port()});
  for (int i = 0; i < RankStore::MAX_WAITING_REPLAYS; ++i) ASSERT_GT(QueueJob(store, i, "proof"), 0) << i;
  EXPECT_THROW(QueueJob(store, RankStore::MAX_WAITING_REPLAYS, "proof", "8"), StoreError);
  EXPECT_FALSE(store.StandingOf("8", 1, 0, ListKind::Default));
  store.Submit({"8", 5, 1});  // proof-less uploads do not wait for a replay
  EXPECT_TRUE(store.StandingOf("8", 1, 0, ListKind::Default));
}

// The proofs waiting on the stream are held to a byte cap as well; a finished job frees its
// bytes, once however often it is finished.
TEST(RedisReplayStream, HoldsItsProofsToAByteCap) {
  if (!RedisProcess::Program()) GTEST_SKIP() << "redis-server is not installed";
  TempDir dir;
  RedisProcess redis(dir.Path());
  RedisRankStore store(RedisAddress{.host = "127.0.0.1", .port = redis.Port()});
  const std::string proof(std::size_t{1} << 20, 'p');
  const long long fits = RankStore::MAX_WAITING_PROOF_BYTES / static_cast<long long>(proof.size());
  for (int i = 0; i < fits; ++i) ASSERT_GT(QueueJob(store, i, proof), 0) << i;
  try {
    QueueJob(store, static_cast<int>(fits), proof, "8");
    ADD_FAILURE() << "a proof past the cap was queued";
  } catch (const StoreError& error) {
    EXPECT_EQ(error.reason(), RankStore::QUEUE_FULL);
  }
  EXPECT_EQ(store.Uploads("8").size(), 0u);

  // A worker's finished job: the next proof fits again, and finishing it twice frees it once.
  redisContext* c = redisConnect("127.0.0.1", redis.Port());
  freeReplyObject(redisCommand(c, "XGROUP CREATE %s %s 0 MKSTREAM", RedisRankStore::REPLAY_STREAM, RedisRankStore::REPLAY_GROUP));
  redisFree(c);
  std::optional<RedisRankStore::TakenJob> taken = store.TakeJob("test");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->job.proof, proof);
  store.FinishJob(taken->entryId, proof.size());
  store.FinishJob(taken->entryId, proof.size());
  EXPECT_GT(QueueJob(store, static_cast<int>(fits), proof, "8"), 0);
  EXPECT_THROW(QueueJob(store, static_cast<int>(fits) + 1, proof, "9"), StoreError);
}

INSTANTIATE_TEST_SUITE_P(Stores, UploadStatusTest, ::testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
}  // namespace orbit::server::testing
