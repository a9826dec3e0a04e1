#pragma once
// Where the Redis store is: one server named directly, or a primary that a set of sentinels
// names (and renames after a failover); and a connection to whichever is the primary now.

#include <sys/time.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;
struct redisReply;

namespace orbit::server {

struct RedisEndpoint {
  std::string host;
  int port = 6379;
};

struct RedisAddress {
  std::string host;  // redis://: the server itself
  int port = 6379;
  int database = 0;
  // redis-sentinel://: the sentinels asked for the primary of `master`.
  std::vector<RedisEndpoint> sentinels;
  std::string master;
  // Replicas a write must reach before it is acknowledged, and how long to wait for them.
  int replicas = 0;
  int replicaWaitMs = 0;
};

// "redis://HOST[:PORT][/DB]" or "redis-sentinel://HOST:PORT[,HOST:PORT...]/MASTER[/DB]";
// nothing else is accepted.
std::optional<RedisAddress> ParseRedisUrl(std::string_view url);
// The same address as a URL again (for the worker processes a server starts).
std::string RedisUrl(const RedisAddress& address);

struct RedisReplyDeleter {
  void operator()(redisReply* reply) const;
};
using RedisReply = std::unique_ptr<redisReply, RedisReplyDeleter>;

// One command, its arguments binary-safe; null when the connection failed.
RedisReply RedisCommand(redisContext* context, const std::vector<std::string>& args);

// A connection to the primary, its database selected, or null with the reason in `error`.
// Through sentinels: each is asked in turn, and the server it names must say it is a primary.
// Every step is bounded by `timeout`.
redisContext* ConnectToPrimary(const RedisAddress& address, timeval timeout, std::string& error);

}  // namespace orbit::server
