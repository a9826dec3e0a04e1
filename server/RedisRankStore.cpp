#include "RedisRankStore.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <map>
#include <cmath>
#include <cstdlib>

namespace orbit::server {

namespace {

constexpr timeval TIMEOUT{2, 0};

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
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const std::string& arg : args) {
    argv.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  Reply reply(static_cast<redisReply*>(
      redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data())));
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
      if (ec != std::errc() || end != db.data() + db.size() || address.database < 0) return std::nullopt;
    }
  }
  std::size_t colon = hostPort.rfind(':');
  if (colon != std::string_view::npos && hostPort.find(']', colon) == std::string_view::npos) {
    std::string_view port = hostPort.substr(colon + 1);
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), address.port);
    if (ec != std::errc() || end != port.data() + port.size() || address.port <= 0 || address.port > 65535) {
      return std::nullopt;
    }
    hostPort = hostPort.substr(0, colon);
  }
  if (hostPort.size() > 2 && hostPort.front() == '[' && hostPort.back() == ']') {
    hostPort = hostPort.substr(1, hostPort.size() - 2);
  }
  if (hostPort.empty()) return std::nullopt;
  address.host = std::string(hostPort);
  return address;
}

void RedisRankStore::ContextDeleter::operator()(redisContext* context) const { redisFree(context); }

std::string RedisRankStore::ListKey(int level) { return "orbitleap:rank:{" + std::to_string(level) + "}"; }

std::string RedisRankStore::ArrivalKey(int level) { return ListKey(level) + ":arrivals"; }

RedisRankStore::RedisRankStore(RedisAddress address) : address_(std::move(address)) {
  // Fails early on a store that is not there or too old for ZADD GT (before 6.2).
  Connection connection = Connect();
  Reply reply = Run(connection.get(), {"ZADD", "orbitleap:rank:probe", "GT", "0", "probe"});
  if (reply->type == REDIS_REPLY_ERROR) throw StoreError("redis: ZADD GT: " + ErrorText(reply.get()));
  Run(connection.get(), {"DEL", "orbitleap:rank:probe"});
  GiveBack(std::move(connection));
  writerThread_ = std::thread([this] { WriterLoop(); });
}

RedisRankStore::~RedisRankStore() {
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  queueReady_.notify_all();
  writerThread_.join();
}

RedisRankStore::Connection RedisRankStore::Connect() {
  Connection connection(redisConnectWithTimeout(address_.host.c_str(), address_.port, TIMEOUT));
  if (!connection || connection->err) {
    throw StoreError("redis: cannot connect to " + address_.host + ":" + std::to_string(address_.port) + ": " +
                     ContextError(connection.get()));
  }
  redisSetTimeout(connection.get(), TIMEOUT);
  redisEnableKeepAlive(connection.get());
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
  return Connect();
}

void RedisRankStore::GiveBack(Connection connection) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(connection));
}

bool RedisRankStore::Submit(const Submission& submission) {
  std::future<bool> changed;
  {
    std::lock_guard lock(queueMutex_);
    if (stopping_) throw StoreError("redis: store is closing");
    queue_.push_back(Pending{submission, {}});
    changed = queue_.back().changed.get_future();
  }
  queueReady_.notify_one();
  return changed.get();
}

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
    SendBatch(batch);
    batch.clear();
  }
}

namespace {

void Append(redisContext* context, const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const std::string& arg : args) {
    argv.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  redisAppendCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data());
}

Reply NextReply(redisContext* context) {
  void* raw = nullptr;
  if (redisGetReply(context, &raw) != REDIS_OK || !raw) throw StoreError("redis: " + ContextError(context));
  return Reply(static_cast<redisReply*>(raw));
}

}  // namespace

// Two pipelined round trips a batch: INCRBY reserves a run of arrival numbers per level, then
// one ZADD GT per upload. Plain commands cost the Redis thread far less than a script would.
void RedisRankStore::SendBatch(std::vector<Pending>& batch) {
  std::size_t answered = 0;
  try {
    if (!writer_) writer_ = Connect();
    std::map<int, long long> counts;
    for (const Pending& pending : batch) ++counts[pending.submission.level];
    for (const auto& [level, count] : counts) {
      Append(writer_.get(), {"INCRBY", ArrivalKey(level), std::to_string(count)});
    }
    std::map<int, long long> nextArrival;
    for (const auto& [level, count] : counts) {
      Reply reply = NextReply(writer_.get());
      if (reply->type != REDIS_REPLY_INTEGER) throw StoreError("redis: arrival counter: unexpected reply");
      nextArrival[level] = reply->integer - count + 1;
    }
    std::vector<bool> sent;
    for (const Pending& pending : batch) {
      const Submission& s = pending.submission;
      long long arrival = nextArrival[s.level]++;
      sent.push_back(arrival < ARRIVALS);
      if (!sent.back()) continue;
      long long packed = s.score * ARRIVALS + (ARRIVALS - 1 - arrival);
      Append(writer_.get(), {"ZADD", ListKey(s.level), "GT", "CH", std::to_string(packed), s.id});
    }
    for (std::size_t i = 0; i < batch.size(); ++i, ++answered) {
      if (!sent[i]) {
        batch[i].changed.set_exception(
            std::make_exception_ptr(StoreError("redis: the arrival counter of this level is exhausted")));
        continue;
      }
      Reply reply = NextReply(writer_.get());
      if (reply->type == REDIS_REPLY_INTEGER) {
        batch[i].changed.set_value(reply->integer > 0);
      } else {
        std::string what = reply->type == REDIS_REPLY_ERROR ? ErrorText(reply.get()) : "unexpected reply";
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

std::vector<RankEntry> RedisRankStore::Top(int level, int count) {
  Connection connection = Take();
  Reply reply = Run(connection.get(), {"ZREVRANGE", ListKey(level), "0", std::to_string(count - 1), "WITHSCORES"});
  GiveBack(std::move(connection));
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

}  // namespace orbit::server
