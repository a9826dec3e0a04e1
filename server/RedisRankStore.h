#pragma once
// The Redis rank store, shared by any number of server processes.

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
#include "RedisAddress.h"
#include "RedisReachability.h"

struct redisContext;
struct redisReply;

namespace orbit::server {

// The store for more than one machine: one Redis sorted set per level, so any number of
// server processes can share it. A sorted set orders by one number, so the member's number
// packs the score above an arrival counter: score * 2^33 + (2^33 - 1 - arrival). A higher
// score always wins; on equal scores the earlier arrival has the larger number. ZADD GT then
// keeps each player's best, and an equal score never replaces the earlier one. Scores up to
// 2^20 and 2^33 arrivals per level stay exact in the set's 53-bit doubles.
// Uploads queue for a few writer threads, each with a connection of its own, that send whatever
// has queued up as one pipeline, so many uploads share a round trip; queries use a pool of
// connections. The arrival counter is a Redis key of its own per level, so server processes
// sharing the store agree on it.
class RedisRankStore : public RankStore {
 public:
  static constexpr long long ARRIVALS = 1LL << 33;
  // Writer threads: while one waits on its round trip another sends what queued meanwhile.
  static constexpr int WRITERS = 4;

  explicit RedisRankStore(RedisAddress address, long long maxWaitingBytes = MAX_WAITING_PROOF_BYTES);
  ~RedisRankStore() override;

  RedisRankStore(const RedisRankStore&) = delete;
  RedisRankStore& operator=(const RedisRankStore&) = delete;

  bool Submit(const Submission& submission) override;
  // The job goes onto the replay stream in the same script that keeps the upload.
  std::int64_t SubmitPending(const Submission& submission, const std::string& proof) override;
  // The ticket is spent in that same script.
  std::optional<std::int64_t> SubmitTicketed(const Submission& submission, const std::string& proof,
                                             const std::string& nonce, std::int64_t expires,
                                             const std::string& address) override;
  std::int64_t SubmitRejected(const Submission& submission, const std::string& reason) override;
  void Resolve(std::int64_t upload, bool verified, const std::string& reason) override;
  // The stream holds them: none here.
  std::vector<ReplayJob> PendingJobs() override { return {}; }
  // One round trip: a script reads the list and the records.
  std::vector<UploadRecord> Uploads(const std::string& id) override;
  // A job as a worker holds it: its stream entry, and whether it only needs settling as
  // replaced by a newer upload of its player (no proof then).
  struct TakenJob {
    std::string entryId;
    ReplayJob job;
    bool replaced = false;
  };
  // The next job in fair turn (addresses round-robin, then players within one), moved onto the
  // stream and read there by `consumer` in the same script; none when nothing waits.
  std::optional<TakenJob> TakeJob(const std::string& consumer);
  // One stream entry ([id, [field, value, ...]]) as a job; none for what is not an entry.
  static std::optional<TakenJob> ParseStreamEntry(const redisReply* entry);
  // A worker's job done: acknowledged, off the stream, its bytes off the waiting count.
  void FinishJob(const std::string& entryId, std::size_t proofBytes);
  std::vector<RankEntry> TopOf(int level, int count, ListKind kind) override;
  // One script: ZREVRANK, ZCARD and ZREVRANGE around the player.
  std::optional<Standing> StandingOf(const std::string& id, int level, int reach, ListKind kind) override;
  std::int64_t SubmitNotNeeded(const Submission& submission) override;
  std::optional<std::int64_t> VerifiedBest(const std::string& id, int level) override;
  // One key per used ticket, expiring with it.
  bool UseTicket(const std::string& nonce, std::int64_t expires) override;
  // One hash field per id, set once.
  bool ClaimKey(const std::string& id, const std::string& keyHash) override;
  // The key check rides the writer's pipeline with the upload: no round trip of its own.
  std::optional<bool> SubmitWithKey(const Submission& submission, const std::string& keyHash) override;

  // The keys of a level; the hash tag keeps them on one Redis Cluster slot.
  static std::string ListKey(int level);
  static std::string ArrivalKey(int level);
  static std::string AcceptedKey(int level);
  static std::string VerifiedKey(int level);
  static std::string PlayerKey(const std::string& id);
  static std::string UploadKey(std::int64_t upload);
  static std::string UsedTicketKey(const std::string& nonce);
  static constexpr const char* PLAYER_KEYS = "orbitleap:player-keys";
  static constexpr const char* UPLOAD_COUNTER = "orbitleap:uploads:next";
  static constexpr const char* REPLAY_STREAM = "orbitleap:replays";
  static constexpr const char* REPLAY_GROUP = "replayers";
  // The proof bytes on the stream, held to the cap with the job count.
  static constexpr const char* REPLAY_BYTES = "orbitleap:replays:bytes";
  // The fair queue before the stream: jobs waiting, the ring of addresses with work, each
  // address's waiting jobs, and a list an idle worker waits on.
  static constexpr const char* REPLAY_WAITING = "orbitleap:replays:waiting";
  static constexpr const char* REPLAY_RING = "orbitleap:replays:ring";
  static constexpr const char* REPLAY_PER_ADDRESS = "orbitleap:replays:per-address";
  static constexpr const char* REPLAY_WAKE = "orbitleap:replays:wake";
  // How long a settled upload's record is kept, seconds.
  static constexpr int SETTLED_TTL = 30 * 24 * 3600;

  using Reply = RedisReply;

 private:
  struct ContextDeleter {
    void operator()(redisContext* context) const;
  };
  using Connection = std::unique_ptr<redisContext, ContextDeleter>;
  // A script's text and the digest Redis knows it by.
  struct LuaScript {
    const char* body;
    std::string sha;
  };

  // An upload for the writer; with checkKey its key is claimed first in the same pipeline,
  // and `changed` is none when the key does not hold.
  struct Pending {
    Submission submission;
    bool checkKey = false;
    std::string keyHash;
    std::promise<std::optional<bool>> changed;
  };
  std::optional<bool> Enqueue(Pending pending);

  // The pending script; an empty nonce spends no ticket. 0: the ticket was used already.
  std::int64_t KeepPending(const Submission& s, const std::string& proof, const std::string& nonce,
                           std::int64_t expires, const std::string& address);
  Connection Connect();
  // One command on a pooled connection; a pooled one found dead is replaced and the command
  // sent once more, and so is one refused by a primary turned replica. `replicate`: a write
  // that is answered only once the replicas asked for have it.
  Reply Call(const std::vector<std::string>& command, bool replicate = false);
  // A script by its digest; one Redis no longer knows is loaded again and run once more.
  // An error reply throws.
  Reply RunScript(LuaScript& script, const std::vector<std::string>& keys, const std::vector<std::string>& args,
                  bool replicate);
  // Throws unless the connection's writes reached the replicas asked for in time.
  void CheckReplicated(redisContext* connection);
  // Closes every pooled connection (they lead to a server that is no longer the primary).
  void DropIdle();
  // The same, for a script that answers a number.
  long long Script(LuaScript& script, const std::vector<std::string>& keys, const std::vector<std::string>& args);
  // `pooled` says whether it waited in the pool (and so may have gone stale).
  Connection Take(bool& pooled);
  void GiveBack(Connection connection);
  void WriterLoop();
  // `writer`: the calling writer thread's own connection, opened when missing, dropped on failure.
  // `mayReload`: a script Redis no longer knows is loaded and the batch sent once more.
  void SendBatch(Connection& writer, std::vector<Pending>& batch, bool mayRetry, bool mayReload = true);

  RedisAddress address_;
  long long maxWaitingBytes_;
  // Shared by the pool and the writer: once one command found the primary out of reach, the
  // rest fail at once until the background re-check reaches it again.
  RedisReachability reachability_;
  LuaScript record_, pending_, resolve_, finish_, take_, uploads_, standing_, batch_;
  std::mutex mutex_;
  std::vector<Connection> idle_;

  std::mutex queueMutex_;
  std::condition_variable queueReady_;
  std::deque<Pending> queue_;
  bool stopping_ = false;
  std::vector<std::thread> writerThreads_;
};

}  // namespace orbit::server
