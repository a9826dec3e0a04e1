#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "RankStore.h"

struct redisContext;

namespace orbit::server {

struct RedisAddress {
  std::string host;
  int port = 6379;
  int database = 0;
};

// "redis://HOST[:PORT][/DB]"; nothing else is accepted.
std::optional<RedisAddress> ParseRedisUrl(std::string_view url);

// The store for more than one machine: one Redis sorted set per level, so any number of
// server processes can share it. A sorted set orders by one number, so the member's number
// packs the score above an arrival counter: score * 2^33 + (2^33 - 1 - arrival). A higher
// score always wins; on equal scores the earlier arrival has the larger number. ZADD GT then
// keeps each player's best, and an equal score never replaces the earlier one. Scores up to
// 2^20 and 2^33 arrivals per level stay exact in the set's 53-bit doubles.
// Uploads queue for one writer connection that sends whatever has queued up as one pipeline,
// so many uploads share a round trip; queries use a pool of connections. The arrival counter
// is a Redis key of its own per level, so server processes sharing the store agree on it.
class RedisRankStore : public RankStore {
 public:
  static constexpr long long ARRIVALS = 1LL << 33;

  explicit RedisRankStore(RedisAddress address);
  ~RedisRankStore() override;

  RedisRankStore(const RedisRankStore&) = delete;
  RedisRankStore& operator=(const RedisRankStore&) = delete;

  bool Submit(const Submission& submission) override;
  // The job goes onto the replay stream in the same script that keeps the upload.
  std::int64_t SubmitPending(const Submission& submission, const std::string& proof) override;
  std::int64_t SubmitRejected(const Submission& submission, const std::string& reason) override;
  void Resolve(std::int64_t upload, bool verified, const std::string& reason) override;
  // The stream holds them: none here.
  std::vector<ReplayJob> PendingJobs() override { return {}; }
  std::vector<UploadRecord> Uploads(const std::string& id) override;
  std::vector<RankEntry> TopOf(int level, int count, ListKind kind) override;

  // The keys of a level; the hash tag keeps them on one Redis Cluster slot.
  static std::string ListKey(int level);
  static std::string ArrivalKey(int level);
  static std::string AcceptedKey(int level);
  static std::string VerifiedKey(int level);
  static std::string PlayerKey(const std::string& id);
  static std::string UploadKey(std::int64_t upload);
  static constexpr const char* UPLOAD_COUNTER = "orbitleap:uploads:next";
  static constexpr const char* REPLAY_STREAM = "orbitleap:replays";
  static constexpr const char* REPLAY_GROUP = "replayers";
  // How long a settled upload's record is kept, seconds.
  static constexpr int SETTLED_TTL = 30 * 24 * 3600;

 private:
  struct ContextDeleter {
    void operator()(redisContext* context) const;
  };
  using Connection = std::unique_ptr<redisContext, ContextDeleter>;

  struct Pending {
    Submission submission;
    std::promise<bool> changed;
  };

  Connection Connect();
  // Runs a script on a pooled connection; its integer answer.
  long long Script(const std::string& sha, const std::vector<std::string>& keys, const std::vector<std::string>& args);
  Connection Take();
  void GiveBack(Connection connection);
  void WriterLoop();
  void SendBatch(std::vector<Pending>& batch);

  RedisAddress address_;
  std::string recordSha_, pendingSha_, resolveSha_;
  std::mutex mutex_;
  std::vector<Connection> idle_;

  Connection writer_;
  std::mutex queueMutex_;
  std::condition_variable queueReady_;
  std::deque<Pending> queue_;
  bool stopping_ = false;
  std::thread writerThread_;
};

}  // namespace orbit::server
