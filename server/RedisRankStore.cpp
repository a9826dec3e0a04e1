#include "RedisRankStore.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <map>
#include <cmath>
#include <cstdlib>

namespace orbit::server {

namespace {

// A command's answer is awaited for what the busiest store takes (a batch of writes queued behind
// other front-ends' batches: milliseconds) with a wide margin, plus the replica wait that rides
// the same round trip. Past that the store is taken to be out of reach: a partition must become
// a 503 within a second, not after seconds.
constexpr int COMMAND_MARGIN_MS = 400;
timeval CommandTimeout(const RedisAddress& address) {
  const int ms = COMMAND_MARGIN_MS + (address.replicas > 0 ? address.replicaWaitMs : 0);
  return {ms / 1000, (ms % 1000) * 1000};
}
// Finding the primary (each sentinel, then the server named) is bounded apart: a partitioned
// store must become a 503 quickly, not after every sentinel's full timeout.
constexpr timeval CONNECT_TIMEOUT{0, 250000};
constexpr std::string_view TIMED_OUT = "timed out";

using Reply = RedisRankStore::Reply;

std::string ContextError(redisContext* context) {
  if (!context || !context->err) return "connection lost";
  // A read past the timeout: the server may be there but unreachable (a partition).
  if (context->err == REDIS_ERR_IO && std::string_view(context->errstr).find("temporarily unavailable") != std::string_view::npos)
    return std::string(TIMED_OUT);
  return context->errstr;
}

// A command that timed out is not sent again: whatever cut it off would hold the retry as long.
bool TimedOut(const StoreError& error) { return std::string_view(error.what()).find(TIMED_OUT) != std::string_view::npos; }

// Runs one command. A lost connection throws; the caller's connection is then dropped with the
// unwinding, so the pool only ever holds working ones.
Reply Run(redisContext* context, const std::vector<std::string>& args) {
  Reply reply = RedisCommand(context, args);
  if (!reply) throw StoreError("redis: " + ContextError(context));
  return reply;
}

std::string ErrorText(const redisReply* reply) { return std::string(reply->str, reply->len); }

}  // namespace

void RedisRankStore::ContextDeleter::operator()(redisContext* context) const { redisFree(context); }

// Redis Cluster hashes just the part in braces, so a level's list and the keys derived from it
// land in the same slot.
std::string RedisRankStore::ListKey(int level) { return "orbitleap:rank:{" + std::to_string(level) + "}"; }

std::string RedisRankStore::ArrivalKey(int level) { return ListKey(level) + ":arrivals"; }
std::string RedisRankStore::AcceptedKey(int level) { return ListKey(level) + ":accepted"; }
std::string RedisRankStore::VerifiedKey(int level) { return ListKey(level) + ":verified"; }
std::string RedisRankStore::PlayerKey(const std::string& id) { return "orbitleap:player:" + id + ":uploads"; }
std::string RedisRankStore::UploadKey(std::int64_t upload) { return "orbitleap:upload:" + std::to_string(upload); }
std::string RedisRankStore::UsedTicketKey(const std::string& nonce) { return "orbitleap:used-ticket:" + nonce; }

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

// A pending upload: ranked in the default list, kept, and its job queued fairly. The player's
// pending uploads of the level are kept apart from the trimmed upload list, so a rejection's
// restore always finds them. Waiting jobs wait per address and player (a list of upload
// numbers, oldest first, each job a hash of its own); a ring of addresses with work and, per
// address, a ring of its players with work give the take script its round-robin. The job
// count covers the waiting and the stream's (taken, not yet finished); a player at its share
// swaps its oldest job for this one, taking no more room, and the old one goes onto the
// stream marked replaced for a worker to settle. A ticketed upload's ticket is spent here
// too, after the room check: a full queue leaves it unused for the retry. 0: the ticket was
// used already, nothing kept.
// KEYS: counter, player list, list, arrivals, stream, stream bytes, used ticket, waiting count,
// address ring, jobs per address, wake list. ARGV: id, level, score, proof, kept, arrivals,
// most jobs waiting, most proof bytes waiting, the ticket's expiry (empty: no ticket),
// address, most per player, most per address.
constexpr const char* PENDING_SCRIPT = R"(
local id, addr = ARGV[1], ARGV[10]
local players = 'orbitleap:replays:address:' .. addr
local mine = 'orbitleap:replays:player:' .. addr .. ':' .. id
local swaps = redis.call('LLEN', mine) >= tonumber(ARGV[11])
if not swaps then
  local jobs = redis.call('XLEN', KEYS[5]) + tonumber(redis.call('GET', KEYS[8]) or '0')
  if jobs >= tonumber(ARGV[7]) then return redis.error_reply('QUEUEFULL jobs') end
  local bytes = tonumber(redis.call('GET', KEYS[6]) or '0')
  if bytes + #ARGV[4] > tonumber(ARGV[8]) then return redis.error_reply('QUEUEFULL bytes') end
  if tonumber(redis.call('HGET', KEYS[10], addr) or '0') >= tonumber(ARGV[12]) then
    return redis.error_reply('ADDRESSFULL')
  end
end
if ARGV[9] ~= '' and not redis.call('SET', KEYS[7], '1', 'NX', 'EXAT', ARGV[9]) then return 0 end
local arrival = redis.call('INCR', KEYS[4])
local span = tonumber(ARGV[6])
if arrival >= span then return redis.error_reply('the arrival counter of this level is exhausted') end
local packed = string.format('%.0f', tonumber(ARGV[3]) * span + (span - 1 - arrival))
redis.call('ZADD', KEYS[3], 'GT', packed, id)
local n = redis.call('INCR', KEYS[1])
local key = 'orbitleap:upload:' .. n
redis.call('HSET', key, 'id', id, 'level', ARGV[2], 'score', ARGV[3], 'packed', packed, 'status', 'pending',
           'reason', '')
redis.call('LPUSH', KEYS[2], n)
redis.call('LTRIM', KEYS[2], 0, tonumber(ARGV[5]) - 1)
redis.call('ZADD', KEYS[3] .. ':pending:' .. id, packed, n)
redis.call('INCRBY', KEYS[6], #ARGV[4])
redis.call('HSET', 'orbitleap:replays:job:' .. n, 'level', ARGV[2], 'id', id, 'score', ARGV[3], 'proof', ARGV[4])
if swaps then
  local old = redis.call('LPOP', mine)
  local oldJob = 'orbitleap:replays:job:' .. old
  redis.call('DECRBY', KEYS[6], redis.call('HSTRLEN', oldJob, 'proof'))
  redis.call('DEL', oldJob)
  redis.call('XADD', KEYS[5], '*', 'upload', old, 'replaced', '1')
else
  redis.call('INCR', KEYS[8])
  redis.call('HINCRBY', KEYS[10], addr, 1)
  if redis.call('LLEN', mine) == 0 then
    if redis.call('LLEN', players) == 0 then redis.call('RPUSH', KEYS[9], addr) end
    redis.call('RPUSH', players, id)
  end
end
redis.call('RPUSH', mine, n)
redis.call('RPUSH', KEYS[11], 1)
redis.call('LTRIM', KEYS[11], -64, -1)
return n
)";

// A worker's next job, onto the stream and read by it there in one step, so the stream's
// pending list holds it until it is finished or taken over. What is on the stream and never
// delivered comes first (replaced jobs to settle; entries of a server from before the fair
// queue); then the next address of the ring, its next player, that player's oldest job. A
// ring that still has work after the take goes to the back. Nil when nothing waits.
// KEYS: stream, address ring, waiting count, jobs per address. ARGV: group, consumer.
constexpr const char* TAKE_SCRIPT = R"(
local read = {'XREADGROUP', 'GROUP', ARGV[1], ARGV[2], 'COUNT', '1', 'STREAMS', KEYS[1], '>'}
local undelivered = redis.call(unpack(read))
if undelivered then return undelivered end
while true do
  local addr = redis.call('LPOP', KEYS[2])
  if not addr then return false end
  local players = 'orbitleap:replays:address:' .. addr
  local id = redis.call('LPOP', players)
  local n = false
  if id then
    local mine = 'orbitleap:replays:player:' .. addr .. ':' .. id
    n = redis.call('LPOP', mine)
    if redis.call('LLEN', mine) > 0 then redis.call('RPUSH', players, id) end
  end
  if redis.call('LLEN', players) > 0 then redis.call('RPUSH', KEYS[2], addr) end
  if n then
    redis.call('DECR', KEYS[3])
    if redis.call('HINCRBY', KEYS[4], addr, -1) <= 0 then redis.call('HDEL', KEYS[4], addr) end
    local job = 'orbitleap:replays:job:' .. n
    local j = redis.call('HMGET', job, 'level', 'id', 'score', 'proof')
    redis.call('DEL', job)
    if j[1] and j[2] and j[3] and j[4] then
      redis.call('XADD', KEYS[1], '*', 'upload', n, 'level', j[1], 'id', j[2], 'score', j[3], 'proof', j[4])
      return redis.call(unpack(read))
    end
  end
end
)";

// The replay's verdict on a pending upload; anything else is left as it is. A verified score
// enters all three lists. A rejected one's player goes back to the best of the accepted entry
// and the other pending uploads: those of the pending set, and any still on the upload list
// from before that set was kept.
// KEYS: list, accepted, verified. ARGV: upload, verified (1/0), reason, ttl.
constexpr const char* RESOLVE_SCRIPT = R"(
local key = 'orbitleap:upload:' .. ARGV[1]
local h = redis.call('HMGET', key, 'id', 'level', 'packed', 'status')
if h[4] ~= 'pending' then return 0 end
redis.call('HSET', key, 'status', ARGV[2] == '1' and 'verified' or 'rejected', 'reason', ARGV[3])
redis.call('EXPIRE', key, ARGV[4])
local id, packed = h[1], h[3]
local pending = KEYS[1] .. ':pending:' .. id
redis.call('ZREM', pending, ARGV[1])
if ARGV[2] == '1' then
  redis.call('ZADD', KEYS[1], 'GT', packed, id)
  redis.call('ZADD', KEYS[2], 'GT', packed, id)
  redis.call('ZADD', KEYS[3], 'GT', packed, id)
  return 1
end
local best = redis.call('ZSCORE', KEYS[2], id)
local top = redis.call('ZREVRANGE', pending, 0, 0, 'WITHSCORES')
if top[2] and (not best or tonumber(top[2]) > tonumber(best)) then best = top[2] end
for _, m in ipairs(redis.call('LRANGE', 'orbitleap:player:' .. id .. ':uploads', 0, -1)) do
  local o = redis.call('HMGET', 'orbitleap:upload:' .. m, 'level', 'packed', 'status')
  if o[3] == 'pending' and o[1] == h[2] and (not best or tonumber(o[2]) > tonumber(best)) then best = o[2] end
end
if best then redis.call('ZADD', KEYS[1], best, id) else redis.call('ZREM', KEYS[1], id) end
return 1
)";

// A player's place: rank, board size, the rank of the first row and the rows around, in one
// step so they agree. KEYS: list. ARGV: id, reach.
constexpr const char* STANDING_SCRIPT = R"(
local rank = redis.call('ZREVRANK', KEYS[1], ARGV[1])
if not rank then return false end
local first = math.max(rank - tonumber(ARGV[2]), 0)
return {rank, redis.call('ZCARD', KEYS[1]), first,
        redis.call('ZREVRANGE', KEYS[1], first, rank + tonumber(ARGV[2]), 'WITHSCORES')}
)";

// A replay job done: acknowledged, off the stream, and its proof's bytes off the count once.
// KEYS: stream, stream bytes. ARGV: group, entry id, proof bytes.
constexpr const char* FINISH_SCRIPT = R"(
redis.call('XACK', KEYS[1], ARGV[1], ARGV[2])
if redis.call('XDEL', KEYS[1], ARGV[2]) == 1 then
  if redis.call('DECRBY', KEYS[2], ARGV[3]) < 0 then redis.call('SET', KEYS[2], 0) end
end
return 1
)";

// The player's kept uploads in one round trip: number, level, score, status, reason for each
// whose record is still there. KEYS: player list. ARGV: kept.
constexpr const char* UPLOADS_SCRIPT = R"(
local out = {}
for _, n in ipairs(redis.call('LRANGE', KEYS[1], 0, tonumber(ARGV[1]) - 1)) do
  local h = redis.call('HMGET', 'orbitleap:upload:' .. n, 'level', 'score', 'status', 'reason')
  if h[1] then
    out[#out + 1] = n
    for i = 1, 4 do out[#out + 1] = h[i] or '' end
  end
end
return out
)";

// A batch of one level's proof-less uploads, in arrival order: each one's key check (when asked)
// and, where it holds, its ZADD GT on the list and the accepted list. Per upload the answer is
// 1 changed, 0 unchanged, -1 wrong key, -2 arrivals exhausted.
// KEYS: list, accepted, arrivals, player keys. ARGV: span, then per upload: check (1/0), key
// hash, id, score.
constexpr const char* BATCH_SCRIPT = R"(
local span = tonumber(ARGV[1])
local n = (#ARGV - 1) / 4
local arrival = redis.call('INCRBY', KEYS[3], n) - n
local out = {}
for i = 0, n - 1 do
  local check, hash, id, score = ARGV[2 + 4 * i], ARGV[3 + 4 * i], ARGV[4 + 4 * i], ARGV[5 + 4 * i]
  local holds = true
  if check == '1' then
    if hash ~= '' then redis.call('HSETNX', KEYS[4], id, hash) end
    local stored = redis.call('HGET', KEYS[4], id)
    if stored then holds = stored == hash else holds = hash == '' end
  end
  arrival = arrival + 1
  if not holds then
    out[#out + 1] = -1
  elseif arrival >= span then
    out[#out + 1] = -2
  else
    local packed = string.format('%.0f', tonumber(score) * span + (span - 1 - arrival))
    out[#out + 1] = redis.call('ZADD', KEYS[1], 'GT', 'CH', packed, id)
    redis.call('ZADD', KEYS[2], 'GT', packed, id)
  end
end
return out
)";

// Returns the hash by which Script calls the body later, so its text crosses the network once per
// store.
std::string LoadScript(redisContext* context, const char* body) {
  Reply reply = Run(context, {"SCRIPT", "LOAD", body});
  if (reply->type != REDIS_REPLY_STRING) throw StoreError("redis: SCRIPT LOAD failed");
  return std::string(reply->str, reply->len);
}

bool IsError(const redisReply* reply, std::string_view prefix) {
  return reply->type == REDIS_REPLY_ERROR && std::string_view(reply->str, reply->len).starts_with(prefix);
}

}  // namespace

RedisRankStore::RedisRankStore(RedisAddress address, long long maxWaitingBytes)
    : address_(std::move(address)),
      maxWaitingBytes_(maxWaitingBytes),
      reachability_(address_, CONNECT_TIMEOUT),
      record_{RECORD_SCRIPT, {}},
      pending_{PENDING_SCRIPT, {}},
      resolve_{RESOLVE_SCRIPT, {}},
      finish_{FINISH_SCRIPT, {}},
      take_{TAKE_SCRIPT, {}},
      uploads_{UPLOADS_SCRIPT, {}},
      standing_{STANDING_SCRIPT, {}},
      batch_{BATCH_SCRIPT, {}} {
  // Fails early on a store that is not there or too old for ZADD GT (before 6.2).
  Connection connection = Connect();
  Reply reply = Run(connection.get(), {"ZADD", "orbitleap:rank:probe", "GT", "0", "probe"});
  if (reply->type == REDIS_REPLY_ERROR) throw StoreError("redis: ZADD GT: " + ErrorText(reply.get()));
  Run(connection.get(), {"DEL", "orbitleap:rank:probe"});
  for (LuaScript* script : {&record_, &pending_, &resolve_, &finish_, &take_, &uploads_, &standing_, &batch_}) {
    script->sha = LoadScript(connection.get(), script->body);
  }
  GiveBack(std::move(connection));
  for (int i = 0; i < WRITERS; ++i) writerThreads_.emplace_back([this] { WriterLoop(); });
}

RedisRankStore::~RedisRankStore() {
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  queueReady_.notify_all();
  for (std::thread& writer : writerThreads_) writer.join();
}

RedisRankStore::Connection RedisRankStore::Connect() {
  std::string error;
  Connection connection(ConnectToPrimary(address_, CONNECT_TIMEOUT, error));
  if (!connection) {
    reachability_.MarkDown(error);
    throw StoreError("redis: " + error);
  }
  redisSetTimeout(connection.get(), CommandTimeout(address_));
  redisEnableKeepAlive(connection.get());
  return connection;
}

void RedisRankStore::DropIdle() {
  std::vector<Connection> stale;
  std::lock_guard lock(mutex_);
  stale.swap(idle_);
}

void RedisRankStore::CheckReplicated(redisContext* connection) {
  if (address_.replicas <= 0) return;
  Reply reply = Run(connection, {"WAIT", std::to_string(address_.replicas), std::to_string(address_.replicaWaitMs)});
  if (reply->type != REDIS_REPLY_INTEGER || reply->integer < address_.replicas) {
    throw StoreError("redis: the write reached " + std::to_string(reply->type == REDIS_REPLY_INTEGER ? reply->integer : 0) +
                     " replicas in " + std::to_string(address_.replicaWaitMs) + " ms");
  }
}

RedisRankStore::Connection RedisRankStore::Take(bool& pooled) {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      Connection connection = std::move(idle_.back());
      idle_.pop_back();
      pooled = true;
      return connection;
    }
  }
  pooled = false;
  return Connect();
}

// Give a connection back only once its replies are all read, or the next user would get an answer
// meant for someone else. After a throw it is simply destroyed.
void RedisRankStore::GiveBack(Connection connection) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(connection));
}

RedisRankStore::Reply RedisRankStore::Call(const std::vector<std::string>& command, bool replicate) {
  reachability_.ThrowIfDown();
  for (int attempt = 0;; ++attempt) {
    bool pooled = false;
    Connection connection = attempt == 0 ? Take(pooled) : Connect();
    Reply reply;
    try {
      reply = Run(connection.get(), command);
    } catch (const StoreError& error) {
      if (TimedOut(error)) reachability_.MarkDown(error.what());
      // A connection that waited in the pool may have outlived its Redis (a restart): the
      // command never reached a server, so it goes once more on a fresh one.
      if (!pooled || attempt > 0 || TimedOut(error)) throw;
      continue;
    }
    if (IsError(reply.get(), "READONLY")) {
      // The primary became a replica (a failover): every kept connection leads there, so all
      // go, and the command goes once more to the primary named now. It changed nothing.
      DropIdle();
      if (attempt > 0) throw StoreError("redis: " + ErrorText(reply.get()));
      continue;
    }
    if (replicate && reply->type != REDIS_REPLY_ERROR) CheckReplicated(connection.get());
    GiveBack(std::move(connection));
    return reply;
  }
}

RedisRankStore::Reply RedisRankStore::RunScript(LuaScript& script, const std::vector<std::string>& keys,
                                const std::vector<std::string>& args, bool replicate) {
  auto command = [&](const std::string& sha) {
    std::vector<std::string> c{"EVALSHA", sha, std::to_string(keys.size())};
    c.insert(c.end(), keys.begin(), keys.end());
    c.insert(c.end(), args.begin(), args.end());
    return c;
  };
  std::string sha;
  {
    std::lock_guard lock(mutex_);
    sha = script.sha;
  }
  Reply reply = Call(command(sha), replicate);
  if (IsError(reply.get(), "NOSCRIPT")) {
    // Redis restarted, or its scripts were flushed: load it again and try once more.
    bool pooled = false;
    Connection connection = Take(pooled);
    sha = LoadScript(connection.get(), script.body);
    GiveBack(std::move(connection));
    {
      std::lock_guard lock(mutex_);
      script.sha = sha;
    }
    reply = Call(command(sha), replicate);
  }
  if (reply->type == REDIS_REPLY_ERROR) throw StoreError("redis: script: " + ErrorText(reply.get()));
  return reply;
}

long long RedisRankStore::Script(LuaScript& script, const std::vector<std::string>& keys,
                                 const std::vector<std::string>& args) {
  Reply reply = RunScript(script, keys, args, true);
  if (reply->type != REDIS_REPLY_INTEGER) throw StoreError("redis: script: unexpected reply");
  return reply->integer;
}

bool RedisRankStore::Submit(const Submission& submission) {
  return *Enqueue(Pending{submission, false, {}, {}});
}

std::optional<bool> RedisRankStore::SubmitWithKey(const Submission& submission, const std::string& keyHash) {
  return Enqueue(Pending{submission, true, keyHash, {}});
}

std::optional<bool> RedisRankStore::Enqueue(Pending pending) {
  std::future<std::optional<bool>> changed = pending.changed.get_future();
  {
    std::lock_guard lock(queueMutex_);
    if (stopping_) throw StoreError("redis: store is closing");
    queue_.push_back(std::move(pending));
  }
  queueReady_.notify_one();
  return changed.get();
}

void RedisRankStore::WriterLoop() {
  constexpr std::size_t MAX_BATCH = 512;
  Connection writer;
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
    SendBatch(writer, batch, true);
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

// One round trip a batch: per level one script call reserves the run of arrival numbers,
// checks each upload's key and adds the ones whose key holds, all the levels' calls in one
// pipeline. A script per batch, not per upload, costs the Redis thread little beside the
// ZADDs themselves; by its digest, as EVAL would have Redis hash the text on every call.
void RedisRankStore::SendBatch(Connection& writer, std::vector<Pending>& batch, bool mayRetry, bool mayReload) {
  std::size_t answered = 0;
  const bool reused = writer != nullptr;
  try {
    reachability_.ThrowIfDown();
    if (!writer) writer = Connect();
    std::map<int, std::vector<std::size_t>> levels;
    for (std::size_t i = 0; i < batch.size(); ++i) levels[batch[i].submission.level].push_back(i);
    const std::string span = std::to_string(ARRIVALS);
    std::string sha;
    {
      std::lock_guard lock(mutex_);
      sha = batch_.sha;
    }
    for (const auto& [level, members] : levels) {
      std::vector<std::string> command{"EVALSHA", sha, "4", ListKey(level), AcceptedKey(level), ArrivalKey(level),
                                       PLAYER_KEYS, span};
      command.reserve(command.size() + 4 * members.size());
      for (std::size_t i : members) {
        const Pending& pending = batch[i];
        command.push_back(pending.checkKey ? "1" : "0");
        command.push_back(pending.keyHash);
        command.push_back(pending.submission.id);
        command.push_back(std::to_string(pending.submission.score));
      }
      Append(writer.get(), command);
    }
    // Acknowledged means on a replica: WAIT rides the same pipeline, after the writes.
    if (address_.replicas > 0) {
      Append(writer.get(), {"WAIT", std::to_string(address_.replicas), std::to_string(address_.replicaWaitMs)});
    }
    std::vector<Reply> replies;
    std::size_t unknownScript = 0;
    for (const auto& [level, members] : levels) {
      Reply reply = NextReply(writer.get());
      if (IsError(reply.get(), "NOSCRIPT")) ++unknownScript;
      // A primary turned replica refuses every write: the batch goes to the one named now.
      if (IsError(reply.get(), "READONLY")) throw StoreError("redis: upload: " + ErrorText(reply.get()));
      if (reply->type == REDIS_REPLY_ARRAY && reply->elements != members.size()) {
        throw StoreError("redis: upload: unexpected reply");
      }
      replies.push_back(std::move(reply));
    }
    if (address_.replicas > 0) {
      Reply wait = NextReply(writer.get());
      if (wait->type != REDIS_REPLY_INTEGER || wait->integer < address_.replicas) {
        throw StoreError("redis: the uploads reached " + std::to_string(wait->type == REDIS_REPLY_INTEGER ? wait->integer : 0) +
                         " replicas in " + std::to_string(address_.replicaWaitMs) + " ms");
      }
    }
    if (unknownScript == levels.size() && mayReload) {
      // Redis restarted, or its scripts were flushed: nothing ran; load it and send once more.
      sha = LoadScript(writer.get(), batch_.body);
      {
        std::lock_guard lock(mutex_);
        batch_.sha = sha;
      }
      return SendBatch(writer, batch, mayRetry, false);
    }
    // From here every upload gets its answer; none is sent again.
    answered = batch.size();
    std::size_t group = 0;
    for (const auto& [level, members] : levels) {
      const redisReply* reply = replies[group++].get();
      for (std::size_t k = 0; k < members.size(); ++k) {
        std::promise<std::optional<bool>>& changed = batch[members[k]].changed;
        const redisReply* one = reply->type == REDIS_REPLY_ARRAY ? reply->element[k] : nullptr;
        if (one && one->type == REDIS_REPLY_INTEGER && one->integer >= 0) {
          changed.set_value(one->integer > 0);
        } else if (one && one->type == REDIS_REPLY_INTEGER && one->integer == -1) {
          changed.set_value(std::nullopt);
        } else {
          std::string what = one && one->type == REDIS_REPLY_INTEGER ? "the arrival counter of this level is exhausted"
                             : reply->type == REDIS_REPLY_ERROR      ? ErrorText(reply)
                                                                     : "unexpected reply";
          changed.set_exception(std::make_exception_ptr(StoreError("redis: upload: " + what)));
        }
      }
    }
  } catch (const StoreError& failure) {
    const bool readOnly = std::string_view(failure.what()).find("READONLY") != std::string_view::npos;
    if (TimedOut(failure)) reachability_.MarkDown(failure.what());
    // The connection is in an unknown state: drop it. The unanswered uploads fail; one that was
    // stored all the same is left as it is by a retry of the same score.
    writer.reset();
    // The kept connection may have outlived its Redis (a restart): nothing was answered yet,
    // so the batch goes once more on a fresh one.
    if ((reused || readOnly) && answered == 0 && mayRetry && !TimedOut(failure)) return SendBatch(writer, batch, false, mayReload);
    auto error = std::current_exception();
    for (std::size_t i = answered; i < batch.size(); ++i) batch[i].changed.set_exception(error);
  }
}

std::int64_t RedisRankStore::SubmitPending(const Submission& s, const std::string& proof) {
  return KeepPending(s, proof, "", 0, "");
}

std::optional<std::int64_t> RedisRankStore::SubmitTicketed(const Submission& s, const std::string& proof,
                                                           const std::string& nonce, std::int64_t expires,
                                                           const std::string& address) {
  std::int64_t upload = KeepPending(s, proof, nonce, expires, address);
  if (upload == 0) return std::nullopt;
  return upload;
}

std::int64_t RedisRankStore::KeepPending(const Submission& s, const std::string& proof, const std::string& nonce,
                                         std::int64_t expires, const std::string& address) {
  try {
    return Script(pending_,
                  {UPLOAD_COUNTER, PlayerKey(s.id), ListKey(s.level), ArrivalKey(s.level), REPLAY_STREAM, REPLAY_BYTES,
                   UsedTicketKey(nonce), REPLAY_WAITING, REPLAY_RING, REPLAY_PER_ADDRESS, REPLAY_WAKE},
                  {s.id, std::to_string(s.level), std::to_string(s.score), proof, std::to_string(KEPT_UPLOADS),
                   std::to_string(ARRIVALS), std::to_string(MAX_WAITING_REPLAYS), std::to_string(maxWaitingBytes_),
                   nonce.empty() ? std::string() : std::to_string(expires), address,
                   std::to_string(MAX_WAITING_PER_PLAYER), std::to_string(MAX_WAITING_PER_ADDRESS)});
  } catch (const StoreError& error) {
    if (std::string_view(error.what()).find("QUEUEFULL") != std::string_view::npos) {
      throw StoreError(error.what(), QUEUE_FULL);
    }
    if (std::string_view(error.what()).find("ADDRESSFULL") != std::string_view::npos) {
      throw StoreError(error.what(), ADDRESS_FULL);
    }
    throw;
  }
}

std::optional<RedisRankStore::TakenJob> RedisRankStore::ParseStreamEntry(const redisReply* entry) {
  auto text = [](const redisReply* r) {
    return r && r->type == REDIS_REPLY_STRING ? std::string(r->str, r->len) : std::string();
  };
  if (!entry || entry->type != REDIS_REPLY_ARRAY || entry->elements != 2) return std::nullopt;
  TakenJob out;
  out.entryId = text(entry->element[0]);
  const redisReply* fields = entry->element[1];
  if (out.entryId.empty() || !fields || fields->type != REDIS_REPLY_ARRAY) return out;
  std::map<std::string, std::string> values;
  for (std::size_t i = 0; i + 1 < fields->elements; i += 2) values[text(fields->element[i])] = text(fields->element[i + 1]);
  out.job.upload = std::atoll(values["upload"].c_str());
  out.job.submission = Submission{values["id"], std::atoll(values["score"].c_str()), std::atoi(values["level"].c_str())};
  out.job.proof = std::move(values["proof"]);
  out.replaced = values["replaced"] == "1";
  return out;
}

std::optional<RedisRankStore::TakenJob> RedisRankStore::TakeJob(const std::string& consumer) {
  Reply reply = RunScript(take_, {REPLAY_STREAM, REPLAY_RING, REPLAY_WAITING, REPLAY_PER_ADDRESS},
                          {REPLAY_GROUP, consumer}, false);
  if (reply->type == REDIS_REPLY_NIL) return std::nullopt;
  // XREADGROUP's shape: [[stream, [entry]]].
  const redisReply* streams = reply.get();
  if (streams->type != REDIS_REPLY_ARRAY || streams->elements < 1 || streams->element[0]->type != REDIS_REPLY_ARRAY ||
      streams->element[0]->elements < 2 || streams->element[0]->element[1]->type != REDIS_REPLY_ARRAY ||
      streams->element[0]->element[1]->elements == 0) {
    throw StoreError("redis: take job: unexpected reply");
  }
  std::optional<TakenJob> job = ParseStreamEntry(streams->element[0]->element[1]->element[0]);
  if (!job) throw StoreError("redis: take job: unexpected entry");
  return job;
}

std::int64_t RedisRankStore::SubmitRejected(const Submission& s, const std::string& reason) {
  return Script(record_, {UPLOAD_COUNTER, PlayerKey(s.id)},
                {s.id, std::to_string(s.level), std::to_string(s.score), "0", "rejected", reason,
                 std::to_string(KEPT_UPLOADS), std::to_string(SETTLED_TTL)});
}

void RedisRankStore::Resolve(std::int64_t upload, bool verified, const std::string& reason) {
  // The level decides the keys, so it is read first; the script checks the rest.
  Reply level = Call({"HGET", UploadKey(upload), "level"}, false);
  if (level->type != REDIS_REPLY_STRING) return;  // gone
  int l = std::atoi(std::string(level->str, level->len).c_str());
  Script(resolve_, {ListKey(l), AcceptedKey(l), VerifiedKey(l)},
         {std::to_string(upload), verified ? "1" : "0", reason, std::to_string(SETTLED_TTL)});
}

void RedisRankStore::FinishJob(const std::string& entryId, std::size_t proofBytes) {
  Script(finish_, {REPLAY_STREAM, REPLAY_BYTES}, {REPLAY_GROUP, entryId, std::to_string(proofBytes)});
}

std::vector<UploadRecord> RedisRankStore::Uploads(const std::string& id) {
  Reply reply = RunScript(uploads_, {PlayerKey(id)}, {std::to_string(KEPT_UPLOADS)}, false);
  if (reply->type != REDIS_REPLY_ARRAY || reply->elements % 5 != 0) throw StoreError("redis: uploads: unexpected reply");
  auto field = [&](std::size_t k) {
    const redisReply* f = reply->element[k];
    return f->type == REDIS_REPLY_STRING ? std::string(f->str, f->len) : std::string();
  };
  std::vector<UploadRecord> records;
  for (std::size_t i = 0; i < reply->elements; i += 5) {
    UploadRecord record;
    record.upload = std::atoll(field(i).c_str());
    record.submission = Submission{id, std::atoll(field(i + 2).c_str()), std::atoi(field(i + 1).c_str())};
    std::string status = field(i + 3);
    record.status = status == "pending"      ? UploadStatus::Pending
                    : status == "verified"   ? UploadStatus::Verified
                    : status == "rejected"   ? UploadStatus::Rejected
                    : status == "not needed" ? UploadStatus::NotNeeded
                                             : UploadStatus::Unverified;
    record.reason = field(i + 4);
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<RankEntry> RedisRankStore::TopOf(int level, int count, ListKind kind) {
  Reply reply = Call({"ZREVRANGE", kind == ListKind::VerifiedOnly ? VerifiedKey(level) : ListKey(level), "0",
                      std::to_string(count - 1), "WITHSCORES"});
  if (reply->type == REDIS_REPLY_ERROR) throw StoreError("redis: top list: " + ErrorText(reply.get()));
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
    auto score = static_cast<std::int64_t>(std::floor(number / static_cast<double>(ARRIVALS)));
    entries.push_back(RankEntry{std::string(member->str, member->len), score});
  }
  return entries;
}

std::optional<Standing> RedisRankStore::StandingOf(const std::string& id, int level, int reach, ListKind kind) {
  Reply reply = RunScript(standing_, {kind == ListKind::VerifiedOnly ? VerifiedKey(level) : ListKey(level)},
                          {id, std::to_string(reach)}, false);
  if (reply->type == REDIS_REPLY_NIL) return std::nullopt;
  if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 4 || reply->element[3]->type != REDIS_REPLY_ARRAY) {
    throw StoreError("redis: standing: unexpected reply");
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if (reply->element[i]->type != REDIS_REPLY_INTEGER) throw StoreError("redis: standing: unexpected reply");
  }
  Standing standing;
  standing.rank = reply->element[0]->integer + 1;
  standing.of = reply->element[1]->integer;
  standing.firstRank = reply->element[2]->integer + 1;
  const redisReply* rows = reply->element[3];
  for (std::size_t i = 0; i + 1 < rows->elements; i += 2) {
    const redisReply* member = rows->element[i];
    const redisReply* packed = rows->element[i + 1];
    if (member->type != REDIS_REPLY_STRING || packed->type != REDIS_REPLY_STRING) {
      throw StoreError("redis: standing: unexpected entry");
    }
    double number = std::strtod(std::string(packed->str, packed->len).c_str(), nullptr);
    standing.around.push_back(RankEntry{std::string(member->str, member->len),
                                        static_cast<std::int64_t>(std::floor(number / static_cast<double>(ARRIVALS)))});
  }
  std::size_t own = static_cast<std::size_t>(standing.rank - standing.firstRank);
  if (own >= standing.around.size()) throw StoreError("redis: standing: the player's row is missing");
  standing.score = standing.around[own].score;
  return standing;
}

std::int64_t RedisRankStore::SubmitNotNeeded(const Submission& s) {
  return Script(record_, {UPLOAD_COUNTER, PlayerKey(s.id)},
                {s.id, std::to_string(s.level), std::to_string(s.score), "0", "not needed", "",
                 std::to_string(KEPT_UPLOADS), std::to_string(SETTLED_TTL)});
}

std::optional<std::int64_t> RedisRankStore::VerifiedBest(const std::string& id, int level) {
  Reply reply = Call({"ZSCORE", VerifiedKey(level), id});
  if (reply->type == REDIS_REPLY_NIL) return std::nullopt;
  if (reply->type != REDIS_REPLY_STRING) throw StoreError("redis: verified best: unexpected reply");
  double packed = std::strtod(std::string(reply->str, reply->len).c_str(), nullptr);
  return static_cast<std::int64_t>(std::floor(packed / static_cast<double>(ARRIVALS)));
}

bool RedisRankStore::UseTicket(const std::string& nonce, std::int64_t expires) {
  Reply reply = Call({"SET", UsedTicketKey(nonce), "1", "NX", "EXAT", std::to_string(expires)});
  if (reply->type == REDIS_REPLY_ERROR) throw StoreError("redis: use ticket: " + ErrorText(reply.get()));
  return reply->type == REDIS_REPLY_STATUS;
}

bool RedisRankStore::ClaimKey(const std::string& id, const std::string& keyHash) {
  if (!keyHash.empty()) {
    Reply set = Call({"HSETNX", PLAYER_KEYS, id, keyHash});
    if (set->type == REDIS_REPLY_ERROR) throw StoreError("redis: claim key: " + ErrorText(set.get()));
  }
  Reply stored = Call({"HGET", PLAYER_KEYS, id});
  if (stored->type == REDIS_REPLY_NIL) return keyHash.empty();
  if (stored->type != REDIS_REPLY_STRING) throw StoreError("redis: key of: unexpected reply");
  return std::string(stored->str, stored->len) == keyHash;
}

}  // namespace orbit::server
