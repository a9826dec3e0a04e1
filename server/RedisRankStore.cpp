/*
 * Keeps rank lists, upload records and replay jobs in Redis. A list is a sorted set whose number
 * packs the score above a reversed arrival number, so one sort puts higher scores first and, among
 * equals, earlier ones. Submit queues scores without a proof for one writer thread, which sends
 * them in batches; the other calls run on the caller's thread with a pooled connection. Changes
 * that belong together for a proof or a verdict are made by Lua scripts, loaded in the constructor
 * and called by hash. Failures reach the caller as StoreError.
 */
#include "RedisRankStore.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <map>
#include <cmath>
#include <cstdlib>

namespace orbit::server {

namespace {

// Two seconds, used both for connecting and for the commands that follow.
constexpr timeval TIMEOUT{2, 0};

// Freeing a reply frees its nested elements too, so a pointer into one is good only while its
// Reply lives.
struct ReplyDeleter {
  void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

std::string ContextError(redisContext* context) {
  return context && context->err ? context->errstr : "connection lost";
}

// Runs one command. A lost connection throws; the caller's connection is then dropped with the
// unwinding, so the pool only ever holds working ones.
Reply Run(redisContext* context, const std::vector<std::string>& args) {
  // Arguments go out with their lengths, so a proof may hold zero bytes or spaces. The pointers
  // lead into args, which has to outlive the call.
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const std::string& arg : args) {
    argv.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  Reply reply(static_cast<redisReply*>(
      redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data())));
  // Null means the connection failed. An error that Redis itself reports comes back as a normal
  // reply, and the callers check its type.
  if (!reply) {
    throw StoreError("redis: " + ContextError(context));
  }
  return reply;
}

std::string ErrorText(const redisReply* reply) { return std::string(reply->str, reply->len); }

}  // namespace

std::optional<RedisAddress> ParseRedisUrl(std::string_view url) {
  constexpr std::string_view SCHEME = "redis://";
  if (!url.starts_with(SCHEME)) return std::nullopt;
  url.remove_prefix(SCHEME.size());
  RedisAddress address;
  std::size_t slash = url.find('/');
  std::string_view hostPort = url.substr(0, slash);
  if (slash != std::string_view::npos) {
    std::string_view db = url.substr(slash + 1);
    if (!db.empty()) {
      auto [end, ec] = std::from_chars(db.data(), db.data() + db.size(), address.database);
      // The number has to fill the whole text, so "2x" is refused. from_chars accepts a minus
      // sign, hence the check for a negative one.
      if (ec != std::errc() || end != db.data() + db.size() || address.database < 0) return std::nullopt;
    }
  }
  std::size_t colon = hostPort.rfind(':');
  // The last colon marks a port unless a ']' follows it: in "[::1]" it belongs to the address.
  if (colon != std::string_view::npos && hostPort.find(']', colon) == std::string_view::npos) {
    std::string_view port = hostPort.substr(colon + 1);
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), address.port);
    if (ec != std::errc() || end != port.data() + port.size() || address.port <= 0 || address.port > 65535) {
      return std::nullopt;
    }
    hostPort = hostPort.substr(0, colon);
  }
  // The brackets only set an IPv6 address apart from its port; the connect call needs the address
  // without them.
  if (hostPort.size() > 2 && hostPort.front() == '[' && hostPort.back() == ']') {
    hostPort = hostPort.substr(1, hostPort.size() - 2);
  }
  if (hostPort.empty()) return std::nullopt;
  address.host = std::string(hostPort);
  return address;
}

void RedisRankStore::ContextDeleter::operator()(redisContext* context) const { redisFree(context); }

// Redis Cluster hashes just the part in braces, so a level's list and the keys derived from it
// land in the same slot.
std::string RedisRankStore::ListKey(int level) { return "orbitleap:rank:{" + std::to_string(level) + "}"; }

std::string RedisRankStore::ArrivalKey(int level) { return ListKey(level) + ":arrivals"; }
// Holds the best scores that no longer depend on a verdict: those sent without a proof and those
// verified. A rejected upload's player falls back on it.
std::string RedisRankStore::AcceptedKey(int level) { return ListKey(level) + ":accepted"; }
std::string RedisRankStore::VerifiedKey(int level) { return ListKey(level) + ":verified"; }
// The scripts spell out the prefixes of this key and the next themselves, so a change here has to
// be made there too.
std::string RedisRankStore::PlayerKey(const std::string& id) { return "orbitleap:player:" + id + ":uploads"; }
std::string RedisRankStore::UploadKey(std::int64_t upload) { return "orbitleap:upload:" + std::to_string(upload); }

namespace {

// Keeps one upload's record and its number on the player's short list.
// KEYS: counter, player list. ARGV: id, level, score, packed, status, reason, kept, ttl.
constexpr const char* RECORD_SCRIPT = R"(
local n = redis.call('INCR', KEYS[1])
local key = 'orbitleap:upload:' .. n
redis.call('HSET', key, 'id', ARGV[1], 'level', ARGV[2], 'score', ARGV[3], 'packed', ARGV[4],
           'status', ARGV[5], 'reason', ARGV[6])
if ARGV[5] ~= 'pending' then redis.call('EXPIRE', key, ARGV[8]) end
redis.call('LPUSH', KEYS[2], n)
redis.call('LTRIM', KEYS[2], 0, tonumber(ARGV[7]) - 1)
return n
)";

// A pending upload: ranked in the default list, kept, and its job put on the stream.
// KEYS: counter, player list, list, arrivals, stream. ARGV: id, level, score, proof, kept, arrivals,
// most jobs waiting.
constexpr const char* PENDING_SCRIPT = R"(
if redis.call('XLEN', KEYS[5]) >= tonumber(ARGV[7]) then return redis.error_reply('too many replays waiting') end
local arrival = redis.call('INCR', KEYS[4])
local span = tonumber(ARGV[6])
if arrival >= span then return redis.error_reply('the arrival counter of this level is exhausted') end
local packed = string.format('%.0f', tonumber(ARGV[3]) * span + (span - 1 - arrival))
redis.call('ZADD', KEYS[3], 'GT', packed, ARGV[1])
local n = redis.call('INCR', KEYS[1])
local key = 'orbitleap:upload:' .. n
redis.call('HSET', key, 'id', ARGV[1], 'level', ARGV[2], 'score', ARGV[3], 'packed', packed, 'status', 'pending',
           'reason', '')
redis.call('LPUSH', KEYS[2], n)
redis.call('LTRIM', KEYS[2], 0, tonumber(ARGV[5]) - 1)
redis.call('XADD', KEYS[5], '*', 'upload', n, 'level', ARGV[2], 'id', ARGV[1], 'score', ARGV[3], 'proof', ARGV[4])
return n
)";

// The replay's verdict on a pending upload; anything else is left as it is. A rejected one's
// player goes back to the best of the accepted entry and the other pending uploads.
// KEYS: list, accepted, verified. ARGV: upload, verified (1/0), reason, ttl.
constexpr const char* RESOLVE_SCRIPT = R"(
local key = 'orbitleap:upload:' .. ARGV[1]
local h = redis.call('HMGET', key, 'id', 'level', 'packed', 'status')
if h[4] ~= 'pending' then return 0 end
redis.call('HSET', key, 'status', ARGV[2] == '1' and 'verified' or 'rejected', 'reason', ARGV[3])
redis.call('EXPIRE', key, ARGV[4])
local id, packed = h[1], h[3]
if ARGV[2] == '1' then
  redis.call('ZADD', KEYS[2], 'GT', packed, id)
  redis.call('ZADD', KEYS[3], 'GT', packed, id)
  return 1
end
local best = redis.call('ZSCORE', KEYS[2], id)
for _, m in ipairs(redis.call('LRANGE', 'orbitleap:player:' .. id .. ':uploads', 0, -1)) do
  local o = redis.call('HMGET', 'orbitleap:upload:' .. m, 'level', 'packed', 'status')
  if o[3] == 'pending' and o[1] == h[2] and (not best or tonumber(o[2]) > tonumber(best)) then best = o[2] end
end
if best then redis.call('ZADD', KEYS[1], best, id) else redis.call('ZREM', KEYS[1], id) end
return 1
)";

// Returns the hash by which Script calls the body later, so its text crosses the network once per
// store.
std::string LoadScript(redisContext* context, const char* body) {
  Reply reply = Run(context, {"SCRIPT", "LOAD", body});
  if (reply->type != REDIS_REPLY_STRING) throw StoreError("redis: SCRIPT LOAD failed");
  return std::string(reply->str, reply->len);
}

}  // namespace

RedisRankStore::RedisRankStore(RedisAddress address) : address_(std::move(address)) {
  // Fails early on a store that is not there or too old for ZADD GT (before 6.2).
  Connection connection = Connect();
  // GT is tried on a key of its own, so no real list is touched; the key is deleted again below.
  Reply reply = Run(connection.get(), {"ZADD", "orbitleap:rank:probe", "GT", "0", "probe"});
  if (reply->type == REDIS_REPLY_ERROR) throw StoreError("redis: ZADD GT: " + ErrorText(reply.get()));
  Run(connection.get(), {"DEL", "orbitleap:rank:probe"});
  recordSha_ = LoadScript(connection.get(), RECORD_SCRIPT);
  pendingSha_ = LoadScript(connection.get(), PENDING_SCRIPT);
  resolveSha_ = LoadScript(connection.get(), RESOLVE_SCRIPT);
  GiveBack(std::move(connection));
  // Started last because the steps above can throw: the destructor, which joins the thread, would
  // not run then, and destroying a running std::thread ends the process.
  writerThread_ = std::thread([this] { WriterLoop(); });
}

RedisRankStore::~RedisRankStore() {
  {
    std::lock_guard lock(queueMutex_);
    // Set under the lock, so the writer cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  queueReady_.notify_all();
  // Waits until the writer has dealt with what was queued, so no Submit is left without an answer.
  writerThread_.join();
}

RedisRankStore::Connection RedisRankStore::Connect() {
  Connection connection(redisConnectWithTimeout(address_.host.c_str(), address_.port, TIMEOUT));
  // hiredis gives null when it cannot allocate, but a context with err set when the connect fails.
  if (!connection || connection->err) {
    throw StoreError("redis: cannot connect to " + address_.host + ":" + std::to_string(address_.port) + ": " +
                     ContextError(connection.get()));
  }
  // The timeout given above covers connecting alone; commands need this one.
  redisSetTimeout(connection.get(), TIMEOUT);
  redisEnableKeepAlive(connection.get());
  // New connections start in database 0, and the choice belongs to the connection, so it is
  // repeated for each new one.
  if (address_.database != 0) {
      Reply reply = Run(connection.get(), {"SELECT", std::to_string(address_.database)});
    if (reply->type == REDIS_REPLY_ERROR) throw StoreError("redis: SELECT: " + ErrorText(reply.get()));
  }
  return connection;
}

RedisRankStore::Connection RedisRankStore::Take() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      Connection connection = std::move(idle_.back());
      idle_.pop_back();
      return connection;
    }
  }
  // Outside the lock, so a slow connect does not hold up threads that could take or return an idle
  // connection.
  return Connect();
}

// Give a connection back only once its replies are all read, or the next user would get an answer
// meant for someone else. After a throw it is simply destroyed.
void RedisRankStore::GiveBack(Connection connection) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(connection));
}

bool RedisRankStore::Submit(const Submission& submission) {
  std::future<bool> changed;
  {
    std::lock_guard lock(queueMutex_);
    // The writer may already have ended, and an upload queued now would then wait forever.
    if (stopping_) throw StoreError("redis: store is closing");
    queue_.push_back(Pending{submission, {}});
    // Taken while the lock is held: once it is released, the writer may move the entry out of the
    // queue.
    changed = queue_.back().changed.get_future();
  }
  queueReady_.notify_one();
  // Blocks until SendBatch has the answer, and throws the StoreError if that is what it set.
  return changed.get();
}

// Uploads that arrive while a batch is being sent form the next one, so batches grow with the load
// and a lone upload waits for no timer.
void RedisRankStore::WriterLoop() {
  constexpr std::size_t MAX_BATCH = 512;
  std::vector<Pending> batch;
  for (;;) {
    {
      std::unique_lock lock(queueMutex_);
      queueReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and everything queued is sent
      while (!queue_.empty() && batch.size() < MAX_BATCH) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    // Sent without the lock, so Submit can go on queueing during the round trips.
    SendBatch(batch);
    batch.clear();
  }
}

namespace {

// Puts the command into the connection's output buffer, which is written when the first reply is
// asked for.
void Append(redisContext* context, const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const std::string& arg : args) {
    argv.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  redisAppendCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data());
}

// Replies come in the order of the commands, so there must be exactly one call here for each
// Append.
Reply NextReply(redisContext* context) {
  void* raw = nullptr;
  if (redisGetReply(context, &raw) != REDIS_OK || !raw) throw StoreError("redis: " + ContextError(context));
  return Reply(static_cast<redisReply*>(raw));
}

}  // namespace

// Two pipelined round trips a batch: INCRBY reserves a run of arrival numbers per level, then
// one ZADD GT per upload. Plain commands cost the Redis thread far less than a script would.
void RedisRankStore::SendBatch(std::vector<Pending>& batch) {
  // Counts the uploads whose promise is already set. On a failure the rest are failed from there
  // on, since setting a promise twice would throw.
  std::size_t answered = 0;
  try {
    if (!writer_) writer_ = Connect();
    // A map, so that both loops walk the levels in the same order and match each reply to its
    // level.
    std::map<int, long long> counts;
    for (const Pending& pending : batch) ++counts[pending.submission.level];
    for (const auto& [level, count] : counts) {
      Append(writer_.get(), {"INCRBY", ArrivalKey(level), std::to_string(count)});
    }
    std::map<int, long long> nextArrival;
    for (const auto& [level, count] : counts) {
      Reply reply = NextReply(writer_.get());
      if (reply->type != REDIS_REPLY_INTEGER) throw StoreError("redis: arrival counter: unexpected reply");
      // INCRBY returns the counter's new value: from 10, three uploads give 13, and 13 - 3 + 1 =
      // 11 starts the run 11, 12, 13.
      nextArrival[level] = reply->integer - count + 1;
    }
    std::vector<bool> sent;
    for (const Pending& pending : batch) {
      const Submission& s = pending.submission;
      long long arrival = nextArrival[s.level]++;
      // From ARRIVALS on, the low part would turn negative and eat into the score, so such an
      // upload is not sent and fails alone.
      sent.push_back(arrival < ARRIVALS);
      if (!sent.back()) continue;
      // If ARRIVALS were 1000, score 50 would pack to 50998 for arrival 1 and 50997 for arrival 2,
      // so the earlier one ranks higher. Sorted sets store doubles, so the result must stay within
      // 2^53 to be exact.
      long long packed = s.score * ARRIVALS + (ARRIVALS - 1 - arrival);
      // GT keeps the higher number, so a repeat of the same score, which packs lower, changes
      // nothing. Without CH the reply would count new players only, and an improved score would
      // look unchanged.
      Append(writer_.get(), {"ZADD", ListKey(s.level), "GT", "CH", std::to_string(packed), s.id});
      // A proof-less upload has no verdict to look up later, so it keeps no record of its own:
      // one more script call per upload cost a third of the upload rate.
      Append(writer_.get(), {"ZADD", AcceptedKey(s.level), "GT", std::to_string(packed), s.id});
    }
    for (std::size_t i = 0; i < batch.size(); ++i, ++answered) {
      if (!sent[i]) {
        batch[i].changed.set_exception(
            std::make_exception_ptr(StoreError("redis: the arrival counter of this level is exhausted")));
        continue;
      }
      Reply reply = NextReply(writer_.get());
      // The accepted entry: an error there fails the upload too.
      Reply other = NextReply(writer_.get());
      // Both replies are read before either is judged, which keeps the next upload's replies in
      // step.
      if (other->type == REDIS_REPLY_ERROR && reply->type != REDIS_REPLY_ERROR) reply = std::move(other);
      if (reply->type == REDIS_REPLY_INTEGER) {
        batch[i].changed.set_value(reply->integer > 0);
      } else {
        std::string what = reply->type == REDIS_REPLY_ERROR ? ErrorText(reply.get()) : "unexpected reply";
        // An error reply leaves the connection in order, so it fails this upload and the loop goes
        // on with the others.
        batch[i].changed.set_exception(std::make_exception_ptr(StoreError("redis: upload: " + what)));
      }
    }
  } catch (const StoreError&) {
    // The connection is in an unknown state: drop it. The unanswered uploads fail; one that was
    // stored all the same is left as it is by a retry of the same score.
    writer_.reset();
    auto error = std::current_exception();
    for (std::size_t i = answered; i < batch.size(); ++i) batch[i].changed.set_exception(error);
  }
}

long long RedisRankStore::Script(const std::string& sha, const std::vector<std::string>& keys,
                                 const std::vector<std::string>& args) {
  // EVALSHA takes the number of keys ahead of them, to tell KEYS from ARGV.
  std::vector<std::string> command{"EVALSHA", sha, std::to_string(keys.size())};
  command.insert(command.end(), keys.begin(), keys.end());
  command.insert(command.end(), args.begin(), args.end());
  Connection connection = Take();
  Reply reply = Run(connection.get(), command);
  // Returned before the reply is judged: a script that reports an error has still been answered in
  // full, so the connection can be used again.
  GiveBack(std::move(connection));
  if (reply->type == REDIS_REPLY_ERROR) throw StoreError("redis: script: " + ErrorText(reply.get()));
  if (reply->type != REDIS_REPLY_INTEGER) throw StoreError("redis: script: unexpected reply");
  return reply->integer;
}

// The order of keys and arguments has to match KEYS and ARGV in PENDING_SCRIPT. A full stream or a
// used-up arrival counter comes back as an error reply, and so as StoreError.
std::int64_t RedisRankStore::SubmitPending(const Submission& s, const std::string& proof) {
  return Script(pendingSha_, {UPLOAD_COUNTER, PlayerKey(s.id), ListKey(s.level), ArrivalKey(s.level), REPLAY_STREAM},
                {s.id, std::to_string(s.level), std::to_string(s.score), proof, std::to_string(KEPT_UPLOADS),
                 std::to_string(ARRIVALS), std::to_string(MAX_WAITING_REPLAYS)});
}

// The packed number is "0" because a rejected upload never enters a list. Not being pending, its
// record expires after SETTLED_TTL.
std::int64_t RedisRankStore::SubmitRejected(const Submission& s, const std::string& reason) {
  return Script(recordSha_, {UPLOAD_COUNTER, PlayerKey(s.id)},
                {s.id, std::to_string(s.level), std::to_string(s.score), "0", "rejected", reason,
                 std::to_string(KEPT_UPLOADS), std::to_string(SETTLED_TTL)});
}

void RedisRankStore::Resolve(std::int64_t upload, bool verified, const std::string& reason) {
  // The level decides the keys, so it is read first; the script checks the rest.
  Connection connection = Take();
  // A record's level is set once, so reading it ahead is sound. The status can change in between,
  // so the script tests it in the same step as the update.
  Reply level = Run(connection.get(), {"HGET", UploadKey(upload), "level"});
  GiveBack(std::move(connection));
  if (level->type != REDIS_REPLY_STRING) return;  // gone
  int l = std::atoi(std::string(level->str, level->len).c_str());
  Script(resolveSha_, {ListKey(l), AcceptedKey(l), VerifiedKey(l)},
         {std::to_string(upload), verified ? "1" : "0", reason, std::to_string(SETTLED_TTL)});
}

std::vector<UploadRecord> RedisRankStore::Uploads(const std::string& id) {
  Connection connection = Take();
  // LRANGE includes its end index, hence the minus one. New numbers are pushed at the front, so
  // the newest upload comes first.
  Reply numbers = Run(connection.get(), {"LRANGE", PlayerKey(id), "0", std::to_string(KEPT_UPLOADS - 1)});
  std::vector<UploadRecord> records;
  if (numbers->type != REDIS_REPLY_ARRAY) {
    GiveBack(std::move(connection));
    throw StoreError("redis: uploads: unexpected reply");
  }
  for (std::size_t i = 0; i < numbers->elements; ++i) {
    const redisReply* n = numbers->element[i];
    if (n->type != REDIS_REPLY_STRING) continue;
    std::int64_t upload = std::atoll(std::string(n->str, n->len).c_str());
    Reply h = Run(connection.get(), {"HMGET", UploadKey(upload), "level", "score", "status", "reason"});
    // A number can stay on the player's list after its record has expired. HMGET then answers with
    // four nils, and the entry is skipped.
    if (h->type != REDIS_REPLY_ARRAY || h->elements != 4 || h->element[0]->type != REDIS_REPLY_STRING) continue;
    auto field = [&](std::size_t k) {
      const redisReply* f = h->element[k];
      return f->type == REDIS_REPLY_STRING ? std::string(f->str, f->len) : std::string();
    };
    UploadRecord record;
    record.upload = upload;
    // The reply has the level first and the score second, while Submission takes the score before
    // the level.
    record.submission = Submission{id, std::atoll(field(1).c_str()), std::atoi(field(0).c_str())};
    std::string status = field(2);
    record.status = status == "pending"    ? UploadStatus::Pending
                    : status == "verified" ? UploadStatus::Verified
                    : status == "rejected" ? UploadStatus::Rejected
                                           : UploadStatus::Unverified;
    record.reason = field(3);
    records.push_back(std::move(record));
  }
  GiveBack(std::move(connection));
  return records;
}

std::vector<RankEntry> RedisRankStore::TopOf(int level, int count, ListKind kind) {
  Connection connection = Take();
  // The end index is inclusive, so 100 entries are 0 to 99. The count has to be at least 1, since
  // Redis reads an end of -1 as the last entry.
  Reply reply = Run(connection.get(), {"ZREVRANGE", kind == ListKind::VerifiedOnly ? VerifiedKey(level) : ListKey(level), "0", std::to_string(count - 1), "WITHSCORES"});
  GiveBack(std::move(connection));
  if (reply->type == REDIS_REPLY_ERROR) throw StoreError("redis: top list: " + ErrorText(reply.get()));
  // WITHSCORES alternates member and number, so a proper reply has an even length.
  if (reply->type != REDIS_REPLY_ARRAY || reply->elements % 2 != 0) {
    throw StoreError("redis: top list: unexpected reply");
  }
  std::vector<RankEntry> entries;
  entries.reserve(reply->elements / 2);
  for (std::size_t i = 0; i + 1 < reply->elements; i += 2) {
    const redisReply* member = reply->element[i];
    const redisReply* packed = reply->element[i + 1];
    if (member->type != REDIS_REPLY_STRING || packed->type != REDIS_REPLY_STRING) {
      throw StoreError("redis: top list: unexpected entry");
    }
    double number = std::strtod(std::string(packed->str, packed->len).c_str(), nullptr);
    // Undoes the packing of SendBatch: with ARRIVALS at 1000, 50998 gives 50.998 and so 50.
    // Rounding down also suits a negative score, where -1 with arrival 1 packs to -2, and cutting
    // off the fraction would give 0.
    auto score = static_cast<std::int64_t>(std::floor(number / static_cast<double>(ARRIVALS)));
    entries.push_back(RankEntry{std::string(member->str, member->len), score});
  }
  return entries;
}

}  // namespace orbit::server
