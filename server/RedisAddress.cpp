/*
 * Turns a Redis URL into a RedisAddress and back, and opens hiredis connections to the server that
 * address leads to. The URL's scheme picks the parser, and the sentinel parser reuses the direct
 * one for each HOST:PORT. Whether `sentinels` is empty then decides how a connection is made:
 * straight to `host`, or by asking the sentinels in list order. No state is kept between calls, so
 * each new connection looks the primary up afresh.
 */
#include "RedisAddress.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <memory>

namespace orbit::server {

namespace {

using Reply = RedisReply;

std::optional<RedisAddress> ParseDirect(std::string_view url) {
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
      // from_chars stops at the first character that is not a digit, so the end must be checked
      // too: "2x" would otherwise pass as 2. It also accepts a minus sign, hence the range check.
      if (ec != std::errc() || end != db.data() + db.size() || address.database < 0) return std::nullopt;
    }
  }
  std::size_t colon = hostPort.rfind(':');
  // A ']' after the last colon means the colon belongs to a bracketed IPv6 address: "[::1]" has no
  // port and keeps 6379.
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


// "HOST:PORT" with the port required: a sentinel has no default worth guessing.
std::optional<RedisEndpoint> ParseEndpoint(std::string_view text) {
  auto direct = ParseDirect("redis://" + std::string(text));
  if (!direct || text.find(':') == std::string_view::npos || text.find('/') != std::string_view::npos) return std::nullopt;
  return RedisEndpoint{direct->host, direct->port};
}

bool IsMasterName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// The caller must have matched the scheme already, as the prefix is removed unchecked. One bad
// endpoint or number refuses the whole URL.
std::optional<RedisAddress> ParseSentinel(std::string_view url) {
  url.remove_prefix(std::string_view("redis-sentinel://").size());
  std::size_t slash = url.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  RedisAddress address;
  std::string_view list = url.substr(0, slash);
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    auto endpoint = ParseEndpoint(list.substr(0, comma));
    if (!endpoint) return std::nullopt;
    address.sentinels.push_back(*endpoint);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
    // A comma must be followed by another endpoint, so "a:1," is refused.
    if (list.empty()) return std::nullopt;
  }
  std::string_view rest = url.substr(slash + 1);
  std::size_t second = rest.find('/');
  address.master = std::string(rest.substr(0, second));
  if (address.sentinels.empty() || !IsMasterName(address.master)) return std::nullopt;
  if (second != std::string_view::npos) {
    std::string_view db = rest.substr(second + 1);
    auto [end, ec] = std::from_chars(db.data(), db.data() + db.size(), address.database);
    // Stricter than the direct form: a slash after the master name must be followed by a number.
    if (db.empty() || ec != std::errc() || end != db.data() + db.size() || address.database < 0) return std::nullopt;
  }
  // A primary that fails over must not lose what it acknowledged: a write waits for a replica.
  // A replica on the same network acknowledges in milliseconds; the wait is short so a store
  // out of reach still becomes a 503 within a second (the command timeout includes it).
  address.replicas = 1;
  // RedisRankStore adds this wait to its 400 ms command margin, 700 ms in all. Direct addresses
  // keep `replicas` at 0, and the store then sends no WAIT.
  address.replicaWaitMs = 300;
  return address;
}

// Puts back the brackets ParseDirect strips; without them the port could not be told from an IPv6
// host.
std::string Shown(const std::string& host) { return host.find(':') != std::string::npos ? "[" + host + "]" : host; }

Reply Command(redisContext* context, const std::vector<std::string>& args) { return RedisCommand(context, args); }

redisContext* Open(const std::string& host, int port, timeval timeout, std::string& error) {
  redisContext* context = redisConnectWithTimeout(host.c_str(), port, timeout);
  if (!context || context->err) {
    // The text is copied before the context is freed, because errstr lives inside it.
    error = "cannot connect to " + Shown(host) + ":" + std::to_string(port) + ": " + (context ? context->errstr : "out of memory");
    redisFree(context);
    return nullptr;
  }
  // The connect timeout covers connecting only; this one bounds the commands that follow.
  redisSetTimeout(context, timeout);
  return context;
}

// The primary the sentinels name now, checked by asking it its role.
redisContext* OpenPrimary(const RedisAddress& address, timeval timeout, std::string& error) {
  // Stays the answer unless a sentinel names a server that then fails; the last such failure is
  // what the caller sees.
  error = "no sentinel named a primary for " + address.master;
  for (const RedisEndpoint& sentinel : address.sentinels) {
    std::string why;
    std::unique_ptr<redisContext, void (*)(redisContext*)> asked(Open(sentinel.host, sentinel.port, timeout, why), redisFree);
    if (!asked) continue;
    Reply named = Command(asked.get(), {"SENTINEL", "get-master-addr-by-name", address.master});
    // A sentinel that does not know the master answers nil, not an array, and the next one is
    // asked.
    if (!named || named->type != REDIS_REPLY_ARRAY || named->elements != 2 ||
        named->element[0]->type != REDIS_REPLY_STRING || named->element[1]->type != REDIS_REPLY_STRING)
      continue;
    std::string host(named->element[0]->str, named->element[0]->len);
    int port = std::atoi(std::string(named->element[1]->str, named->element[1]->len).c_str());
    redisContext* context = Open(host, port, timeout, why);
    if (!context) {
      error = why;
      continue;
    }
    // A sentinel that has not yet seen the failover names the old primary, now a replica.
    Reply role = Command(context, {"ROLE"});
    if (role && role->type == REDIS_REPLY_ARRAY && role->elements > 0 && role->element[0]->type == REDIS_REPLY_STRING &&
        std::string_view(role->element[0]->str, role->element[0]->len) == "master")
      return context;
    error = Shown(host) + ":" + std::to_string(port) + " is not a primary";
    redisFree(context);
  }
  return nullptr;
}

}  // namespace

// Frees nested elements too, so pointers into a reply must not outlive it.
void RedisReplyDeleter::operator()(redisReply* reply) const { freeReplyObject(reply); }

// The pointers refer to the strings in `args`, and explicit lengths let an argument such as a
// proof contain zero bytes.
RedisReply RedisCommand(redisContext* context, const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const std::string& arg : args) {
    argv.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  return RedisReply(static_cast<redisReply*>(
      redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data())));
}

std::optional<RedisAddress> ParseRedisUrl(std::string_view url) {
  if (url.starts_with("redis://")) return ParseDirect(url);
  if (url.starts_with("redis-sentinel://")) return ParseSentinel(url);
  return std::nullopt;
}

std::string RedisUrl(const RedisAddress& address) {
  if (address.sentinels.empty()) {
    return "redis://" + Shown(address.host) + ":" + std::to_string(address.port) + "/" + std::to_string(address.database);
  }
  std::string url = "redis-sentinel://";
  for (std::size_t i = 0; i < address.sentinels.size(); ++i) {
    if (i > 0) url += ",";
    url += Shown(address.sentinels[i].host) + ":" + std::to_string(address.sentinels[i].port);
  }
  return url + "/" + address.master + "/" + std::to_string(address.database);
}

// The caller owns the returned context and frees it with redisFree. The timeout applies per step,
// so waits add up over unreachable sentinels.
redisContext* ConnectToPrimary(const RedisAddress& address, timeval timeout, std::string& error) {
  redisContext* context = address.sentinels.empty() ? Open(address.host, address.port, timeout, error)
                                                    : OpenPrimary(address, timeout, error);
  if (!context) return nullptr;
  // A new connection starts on database 0, so only another number needs a SELECT.
  if (address.database != 0) {
    Reply reply = Command(context, {"SELECT", std::to_string(address.database)});
    if (!reply || reply->type == REDIS_REPLY_ERROR) {
      error = "SELECT " + std::to_string(address.database) + " failed";
      redisFree(context);
      return nullptr;
    }
  }
  return context;
}

}  // namespace orbit::server
