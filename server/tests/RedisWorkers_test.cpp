// Replay jobs through the Redis stream: workers in processes of their own take them as
// members of one consumer group, and a job a dead worker held is taken over.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "RedisRankStore.h"
#include "support/RankServerProcess.h"
#include "support/RecordedGame.h"
#include "support/Uploads.h"

namespace orbit::server::testing {
namespace {

using List = std::vector<std::pair<std::string, long long>>;

const RecordedGame& Game() { return SharedGame(); }

// A plain connection of the test's own, to look at the stream as Redis keeps it.
class Redis {
 public:
  explicit Redis(int port) : context_(redisConnect("127.0.0.1", port)) {}
  ~Redis() { redisFree(context_); }
  long long Integer(const std::vector<std::string>& args) {
    redisReply* reply = Command(args);
    long long value = reply && reply->type == REDIS_REPLY_INTEGER ? reply->integer : -1;
    freeReplyObject(reply);
    return value;
  }
  // Jobs delivered and not acknowledged.
  long long Unacknowledged() {
    redisReply* reply = Command({"XPENDING", RedisRankStore::REPLAY_STREAM, RedisRankStore::REPLAY_GROUP});
    long long n = reply && reply->type == REDIS_REPLY_ARRAY && reply->elements > 0 ? reply->element[0]->integer : -1;
    freeReplyObject(reply);
    return n;
  }
  redisReply* Command(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& arg : args) {
      argv.push_back(arg.data());
      lengths.push_back(arg.size());
    }
    return static_cast<redisReply*>(redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
  }

 private:
  redisContext* context_;
};

class RedisWorkersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = std::make_unique<BackendFixture>(Backend::Redis);
    if (!backend_->SkipReason().empty()) GTEST_SKIP() << backend_->SkipReason();
    record_ = WriteFile(backend_->Folder(), "game.olr", Game().bytes);
  }
  std::string Url() const { return backend_->StoreArgs()[1]; }
  int RedisPort() const { return std::stoi(Url().substr(Url().rfind(':') + 1)); }
  std::unique_ptr<ChildProcess> StartWorker(const std::string& log) {
    return std::make_unique<ChildProcess>(ORBIT_SERVER_BIN,
                                          std::vector<std::string>{"--replay-worker", "--db", Url(), "--assets", AssetsDir(),
                                                                   "--claim-idle-ms", "300"},
                                          backend_->Folder() / log);
  }
  // The recorded game on a fresh ticket of the id's own.
  std::string Upload(RankServerProcess& server, const std::string& id) {
    return ForgeUpload(server.Port(), id, record_, "none", Game().score, backend_->Folder() / "forge.log",
                       TicketFor(server, id).text);
  }
  // A worker's take of the next job, as the workers take them, by a worker that then dies.
  bool TakeAs(const std::string& consumer) {
    RedisRankStore store(RedisAddress{.host = "127.0.0.1", .port = RedisPort()});
    return store.TakeJob(consumer).has_value();
  }
  std::unique_ptr<RankServerProcess> StartServer(std::vector<std::string> args) {
    args.insert(args.end(), {"--fixed-ticket-seed", std::to_string(Game().gameSeed)});
    return backend_->StartServer(args);
  }
  std::string WorkerLog(const std::string& log) { return ReadAll(backend_->Folder() / log); }
  static std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::unique_ptr<BackendFixture> backend_;
  std::filesystem::path record_;
};

TEST_F(RedisWorkersTest, AWorkerOfItsOwnTakesOverTheJobOfADeadOneAndRanksIt) {
  // No local workers: the job waits in the queue, its address in the ring, none on the stream yet.
  auto server = StartServer({"--replay-workers", "0", "--verified-only", "--rate-limit", "off"});
  Redis redis(RedisPort());
  ASSERT_EQ(Upload(*server, "1").substr(0, 11), "200 pending");
  EXPECT_EQ(redis.Integer({"LLEN", RedisRankStore::REPLAY_RING}), 1);
  EXPECT_EQ(redis.Integer({"XLEN", RedisRankStore::REPLAY_STREAM}), 0);
  EXPECT_EQ(UploadsOf(*server, "1").at(0).status, "pending");

  // A worker that took the job and died before it answered: the job stays delivered to it.
  redisReply* made = redis.Command({"XGROUP", "CREATE", RedisRankStore::REPLAY_STREAM, RedisRankStore::REPLAY_GROUP, "0", "MKSTREAM"});
  freeReplyObject(made);
  ASSERT_TRUE(TakeAs("gone-worker"));
  EXPECT_EQ(redis.Unacknowledged(), 1);

  auto worker = StartWorker("worker.log");
  UploadRow row = Settled(*server, "1");
  EXPECT_EQ(row.status, "verified") << row.reason << "\n" << WorkerLog("worker.log");
  EXPECT_NE(WorkerLog("worker.log").find("took over upload " + std::to_string(row.upload)), std::string::npos);
  // Stored, acknowledged and gone from the stream and the queue.
  EXPECT_EQ(redis.Unacknowledged(), 0);
  EXPECT_EQ(redis.Integer({"XLEN", RedisRankStore::REPLAY_STREAM}), 0);
  EXPECT_EQ(redis.Integer({"LLEN", RedisRankStore::REPLAY_RING}), 0);

  // A new job goes to the live worker straight away; killed, a new one carries on.
  ASSERT_EQ(Upload(*server, "2").substr(0, 11), "200 pending");
  EXPECT_EQ(Settled(*server, "2").status, "verified");
  worker->Signal(SIGKILL);
  ASSERT_EQ(Upload(*server, "3").substr(0, 11), "200 pending");
  auto next = StartWorker("worker2.log");
  EXPECT_EQ(Settled(*server, "3").status, "verified") << WorkerLog("worker2.log");
  EXPECT_EQ(ListOf(*server), (List{{"1", Game().score}, {"2", Game().score}, {"3", Game().score}}));
  EXPECT_EQ(next->Signal(SIGTERM), 0);  // stops between jobs
}

// A job that every worker dies on is not retried for ever: past the attempts it is rejected.
TEST_F(RedisWorkersTest, AJobThatKeepsLosingItsWorkersIsRejectedWithTheReason) {
  auto server = StartServer({"--replay-workers", "0", "--rate-limit", "off"});
  Redis redis(RedisPort());
  ASSERT_EQ(Upload(*server, "4").substr(0, 11), "200 pending");
  const long long upload = UploadsOf(*server, "4").at(0).upload;
  redisReply* made = redis.Command({"XGROUP", "CREATE", RedisRankStore::REPLAY_STREAM, RedisRankStore::REPLAY_GROUP, "0", "MKSTREAM"});
  freeReplyObject(made);
  ASSERT_TRUE(TakeAs("gone-worker"));
  // Three workers already took it and died.
  redis.Integer({"HSET", RedisRankStore::UploadKey(upload), "attempts", "3"});
  auto worker = StartWorker("worker.log");
  UploadRow row = Settled(*server, "4");
  EXPECT_EQ(row.status, "rejected");
  EXPECT_EQ(row.reason, "replay abandoned: 3 workers ended while holding it");
  EXPECT_EQ(redis.Unacknowledged(), 0);
}

}  // namespace
}  // namespace orbit::server::testing
