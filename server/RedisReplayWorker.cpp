#include "RedisReplayWorker.h"

#include <hiredis/hiredis.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace orbit::server {

namespace {

using Reply = RedisReply;
struct ContextDeleter {
  void operator()(redisContext* context) const { redisFree(context); }
};
using Connection = std::unique_ptr<redisContext, ContextDeleter>;

Reply Command(redisContext* context, const std::vector<std::string>& args) { return RedisCommand(context, args); }

// Copies by length, so zero bytes inside a proof survive. Null and other reply types, such as nil
// or an integer, give an empty string.
std::string Text(const redisReply* r) {
  bool text = r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS || r->type == REDIS_REPLY_ERROR);
  return text ? std::string(r->str, r->len) : "";
}

// The first entry an XAUTOCLAIM reply holds (its list of entries is the second element).
const redisReply* ClaimedEntry(const redisReply* reply) {
  if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements < 2) return nullptr;
  const redisReply* entries = reply->element[1];
  if (!entries || entries->type != REDIS_REPLY_ARRAY || entries->elements == 0) return nullptr;
  return entries->element[0];
}

Connection Connect(const RedisAddress& address) {
  std::string error;
  Connection connection(ConnectToPrimary(address, timeval{0, 500000}, error));
  if (!connection) throw StoreError("redis: " + error);
  timeval timeout{5, 0};
  redisSetTimeout(connection.get(), timeout);
  return connection;
}

// A lost connection, or an error (a primary turned replica answers READONLY): connect again,
// to the primary named then.
void Check(const Reply& reply, const char* what) {
  if (!reply) throw StoreError("redis: connection lost");
  if (reply->type == REDIS_REPLY_ERROR) throw StoreError(std::string("redis: ") + what + ": " + Text(reply.get()));
}

}  // namespace

int RunRedisReplayWorker(const RedisWorkerSettings& settings, const std::atomic<bool>& stop) {
  char host[256] = "worker";
  gethostname(host, sizeof host - 1);
  const std::string consumer = std::string(host) + "-" + std::to_string(getpid());
  const std::string stream = RedisRankStore::REPLAY_STREAM;
  const std::string group = RedisRankStore::REPLAY_GROUP;

  std::unique_ptr<RedisRankStore> store;
  Connection redis;
  ReplaySandbox sandbox(settings.sandbox);
  bool loggedDown = false;
  while (!stop) {
    try {
      if (!store) store = std::make_unique<RedisRankStore>(settings.address);
      if (!redis) {
        redis = Connect(settings.address);
        Reply made = Command(redis.get(), {"XGROUP", "CREATE", stream, group, "0", "MKSTREAM"});
        if (!made) throw StoreError("redis: connection lost");
        if (made->type == REDIS_REPLY_ERROR && Text(made.get()).find("BUSYGROUP") == std::string::npos)
          throw StoreError("redis: XGROUP: " + Text(made.get()));
        std::fprintf(stderr, "replay worker %s: taking jobs\n", consumer.c_str());
        loggedDown = false;
      }
      // Jobs a worker took and never acknowledged come first, once idle long enough.
      bool claimed = true;
      Reply reply = Command(redis.get(), {"XAUTOCLAIM", stream, group, consumer, std::to_string(settings.claimIdle.count()),
                                          "0-0", "COUNT", "1"});
      Check(reply, "XAUTOCLAIM");
      std::optional<RedisRankStore::TakenJob> job = RedisRankStore::ParseStreamEntry(ClaimedEntry(reply.get()));
      if (!job) {
        claimed = false;
        job = store->TakeJob(consumer);
      }
      if (!job) {
        // Nothing waits: sleep until an upload says there is work, or half a second.
        Check(Command(redis.get(), {"BLPOP", RedisRankStore::REPLAY_WAKE, "0.5"}), "BLPOP");
        continue;
      }
      if (job->entryId.empty()) continue;
      auto done = [&] { store->FinishJob(job->entryId, job->job.proof.size()); };
      if (job->job.upload <= 0) {
        done();  // not a job of ours
        continue;
      }
      if (job->replaced) {
        // Its player's newer upload took its place while it waited: settled, never replayed.
        store->Resolve(job->job.upload, false, RankStore::REPLACED);
        done();
        continue;
      }
      // Each delivery is counted on the upload: one that keeps killing its workers ends rejected.
      Reply attempts = Command(redis.get(), {"HINCRBY", RedisRankStore::UploadKey(job->job.upload), "attempts", "1"});
      Check(attempts, "HINCRBY");
      if (attempts && attempts->type == REDIS_REPLY_INTEGER && attempts->integer > settings.maxAttempts) {
        store->Resolve(job->job.upload, false,
                       "replay abandoned: " + std::to_string(settings.maxAttempts) + " workers ended while holding it");
        done();
        continue;
      }
      if (claimed) std::fprintf(stderr, "replay worker %s: took over upload %lld\n", consumer.c_str(), static_cast<long long>(job->job.upload));
      ReplayOutcome outcome = sandbox.Run(job->job.proof);
      store->Resolve(job->job.upload, Disagreement(job->job.submission, outcome).empty(),
                     Disagreement(job->job.submission, outcome));
      done();
    } catch (const StoreError& error) {
      if (!loggedDown) std::fprintf(stderr, "replay worker %s: %s; trying again\n", consumer.c_str(), error.what());
      loggedDown = true;
      store.reset();
      redis.reset();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  }
  return 0;
}

}  // namespace orbit::server
