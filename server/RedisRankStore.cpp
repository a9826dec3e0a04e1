#include "RedisRankStore.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orbit::server {

namespace {

// Takes the arrival number and stores the packed number in one atomic step.
constexpr const char* SUBMIT_SCRIPT = R"lua(
local arrival = redis.call('INCR', KEYS[2])
if arrival >= 8589934592 then return redis.error_reply('arrival counter of this level is exhausted') end
local packed = tonumber(ARGV[2]) * 8589934592 + (8589934591 - arrival)
return redis.call('ZADD', KEYS[1], 'GT', 'CH', string.format('%.0f', packed), ARGV[1])
)lua";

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
  Connection connection = Connect();
  Reply reply = Run(connection.get(), {"SCRIPT", "LOAD", SUBMIT_SCRIPT});
  if (reply->type != REDIS_REPLY_STRING) throw StoreError("redis: cannot load the upload script");
  scriptSha_ = ErrorText(reply.get());
  GiveBack(std::move(connection));
}

RedisRankStore::~RedisRankStore() = default;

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
  Connection connection = Take();
  std::vector<std::string> args{"EVALSHA", scriptSha_, "2", ListKey(submission.level), ArrivalKey(submission.level),
                                submission.id, std::to_string(submission.score)};
  Reply reply = Run(connection.get(), args);
  if (reply->type == REDIS_REPLY_ERROR && ErrorText(reply.get()).starts_with("NOSCRIPT")) {
    // The server lost its script cache (restart, SCRIPT FLUSH): send the script itself.
    args[0] = "EVAL";
    args[1] = SUBMIT_SCRIPT;
    reply = Run(connection.get(), args);
  }
  GiveBack(std::move(connection));
  if (reply->type == REDIS_REPLY_ERROR) throw StoreError("redis: upload: " + ErrorText(reply.get()));
  if (reply->type != REDIS_REPLY_INTEGER) throw StoreError("redis: upload: unexpected reply");
  return reply->integer > 0;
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
