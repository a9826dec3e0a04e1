/*
 * Brings up a replicated Redis under sentinels and lets a test break it. The constructor goes in a
 * fixed order, primary, replicas, sentinels, and waits after each step, so a failover is possible
 * as soon as it returns. Ask carries each question to a server or sentinel, and WaitFor repeats
 * such questions until the state is reached. serverPorts_ and servers_ run in parallel; a killed
 * server leaves a null slot, so the indices still match.
 */
#include "RedisSentinelSet.h"

#include <hiredis/hiredis.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

namespace orbit::server::testing {

namespace {

// One command on a fresh short-lived connection; its reply as text lines (nested arrays flattened),
// nothing when the server does not answer.
std::optional<std::vector<std::string>> Ask(int port, const std::vector<std::string>& args) {
  timeval timeout{0, 500000};
  redisContext* c = redisConnectWithTimeout("127.0.0.1", port, timeout);
  if (!c || c->err) {
    redisFree(c);
    return std::nullopt;
  }
  // The timeout given at connect covers only connecting. This one bounds the command too, so a
  // hung server yields no reply instead of blocking the test.
  redisSetTimeout(c, timeout);
  // Passing lengths sends each argument as it is, spaces included. The pointers refer into `args`,
  // which outlives the call.
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const std::string& arg : args) {
    argv.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  auto* reply = static_cast<redisReply*>(redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data()));
  std::optional<std::vector<std::string>> out;
  // No reply at all leaves `out` without a value; a nil or an empty array gives an empty list, so
  // callers can tell silence from an empty answer.
  if (reply) {
    out.emplace();
    // Calls itself for nested arrays, hence std::function: ["a", ["b", 3]] becomes "a", "b", "3".
    // Nil and other types add nothing.
    std::function<void(const redisReply*)> add = [&](const redisReply* r) {
      if (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS || r->type == REDIS_REPLY_ERROR)
        out->emplace_back(r->str, r->len);
      else if (r->type == REDIS_REPLY_INTEGER)
        out->push_back(std::to_string(r->integer));
      else if (r->type == REDIS_REPLY_ARRAY)
        for (std::size_t i = 0; i < r->elements; ++i) add(r->element[i]);
    };
    add(reply);
  }
  freeReplyObject(reply);
  redisFree(c);
  return out;
}

// Looks for a part of a line, since INFO comes back as one long string.
bool Contains(const std::optional<std::vector<std::string>>& lines, const std::string& text) {
  if (!lines) return false;
  for (const std::string& line : *lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// 300 looks with 50 ms between are at least 15 seconds, plus the time `ready` itself takes. A
// throw during construction still destroys the members, which ends the children started so far.
template <typename Ready>
void WaitFor(Ready ready, const char* what) {
  for (int i = 0; i < 300; ++i) {
    if (ready()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error(std::string("redis sentinel set: ") + what);
}

}  // namespace

std::string RedisSentinelSet::SkipReason() {
  if (!FindProgram("redis-server")) return "redis-server is not installed (scripts/install-deps installs it)";
  if (!FindProgram("redis-sentinel")) return "redis-sentinel is not installed (scripts/install-deps installs it)";
  return {};
}

// Replicas get the same write rule as the primary, since any of them may be promoted. Logs and
// dump names carry the port because all servers share one folder.
std::unique_ptr<ChildProcess> RedisSentinelSet::StartServer(int port, std::optional<int> primary) {
  std::vector<std::string> args{"--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no",
                                "--dir", folder_.string(), "--logfile", (folder_ / ("redis-" + std::to_string(port) + ".log")).string(),
                                "--dbfilename", "dump-" + std::to_string(port) + ".rdb", "--repl-diskless-sync", "yes",
                                "--repl-diskless-sync-delay", "0", "--min-replicas-to-write", "1", "--min-replicas-max-lag", "10"};
  if (primary) {
    args.insert(args.end(), {"--replicaof", "127.0.0.1", std::to_string(*primary)});
  }
  auto process = std::make_unique<ChildProcess>(FindProgram("redis-server")->string(), args, folder_ / "redis-stderr.log");
  // An error reply is an answer too; this only shows that the server is up, not that a replica has
  // its data.
  WaitFor([&] { return Ask(port, {"PING"}).has_value(); }, "redis-server did not start");
  return process;
}

RedisSentinelSet::RedisSentinelSet(const std::filesystem::path& folder) : folder_(folder) {
  for (int i = 0; i < 3; ++i) serverPorts_.push_back(FreeLoopbackPort());
  servers_.push_back(StartServer(serverPorts_[0], std::nullopt));
  for (int i = 1; i < 3; ++i) {
    servers_.push_back(StartServer(serverPorts_[i], serverPorts_[0]));
    // "up" appears once the replica's first synchronisation is done. Until a replica is attached,
    // the primary refuses writes.
    WaitFor([&] { return Contains(Ask(serverPorts_[i], {"INFO", "replication"}), "master_link_status:up"); },
            "a replica did not sync");
  }
  // The sentinels start once the replica is there, so their first look at the primary finds it.
  const std::string sentinel = FindProgram("redis-sentinel")->string();
  for (int i = 0; i < 3; ++i) {
    int port = FreeLoopbackPort();
    std::filesystem::path conf = folder_ / ("sentinel-" + std::to_string(port) + ".conf");
    // The 2 after the port is the quorum: two of the three sentinels must find the primary
    // unreachable, each after 1000 ms of silence. A sentinel rewrites its configuration file while
    // it runs, so each has its own. The temporary stream closes it before the sentinel starts.
    std::ofstream(conf) << "port " << port << "\nbind 127.0.0.1\ndir " << folder_.string() << "\nlogfile "
                        << (folder_ / ("sentinel-" + std::to_string(port) + ".log")).string() << "\nsentinel monitor "
                        << MASTER << " 127.0.0.1 " << serverPorts_[0] << " 2\nsentinel down-after-milliseconds " << MASTER
                        << " 1000\nsentinel failover-timeout " << MASTER << " 10000\nsentinel parallel-syncs " << MASTER
                        << " 1\n";
    sentinelPorts_.push_back(port);
    sentinels_.push_back(std::make_unique<ChildProcess>(sentinel, std::vector<std::string>{conf.string()},
                                                        folder_ / "sentinel-stderr.log"));
  }
  // Sentinels learn of replicas from the primary, not from their configuration, and have nothing
  // to promote before that. Each one is asked, as any may lead the failover.
  for (int port : sentinelPorts_) {
    WaitFor(
        [&] {
          auto known = Ask(port, {"SENTINEL", "replicas", MASTER});
          return Contains(known, std::to_string(serverPorts_[1])) && Contains(known, std::to_string(serverPorts_[2]));
        },
        "a sentinel did not find the replicas");
  }
}

// Sentinels go first, so none starts a failover while the servers are being taken down.
RedisSentinelSet::~RedisSentinelSet() {
  for (auto& s : sentinels_) s.reset();
  for (auto& s : servers_) s.reset();
}

std::string RedisSentinelSet::Url() const {
  std::string url = "redis-sentinel://";
  for (std::size_t i = 0; i < sentinelPorts_.size(); ++i) url += (i ? ",127.0.0.1:" : "127.0.0.1:") + std::to_string(sentinelPorts_[i]);
  return url + "/" + MASTER + "/0";
}

std::optional<int> RedisSentinelSet::PrimaryPort() const {
  for (int port : sentinelPorts_) {
    auto named = Ask(port, {"SENTINEL", "get-master-addr-by-name", MASTER});
    // A known name gives two lines, address and port. An error is one line and an unknown name
    // none, so the next sentinel is asked. The answer is that sentinel's own view, which can lag
    // during a failover.
    if (named && named->size() == 2) return std::stoi(named->at(1));
  }
  return std::nullopt;
}

// A forced failover does not need the other sentinels to agree. "OK" means it has begun, not
// finished, so a test still has to wait until PrimaryPort() changes.
void RedisSentinelSet::Failover() const {
  auto answer = Ask(sentinelPorts_[0], {"SENTINEL", "FAILOVER", MASTER});
  if (!answer || answer->empty() || answer->front() != "OK") {
    throw std::runtime_error("SENTINEL FAILOVER: " + (answer && !answer->empty() ? answer->front() : "no answer"));
  }
}

void RedisSentinelSet::KillServers() {
  for (auto& server : servers_) {
    if (server) server->Signal(SIGKILL);
    server.reset();
  }
}

// Does nothing for an unknown port or a server already killed.
void RedisSentinelSet::KillServer(int port) {
  for (std::size_t i = 0; i < serverPorts_.size(); ++i) {
    if (serverPorts_[i] == port && servers_[i]) {
      servers_[i]->Signal(SIGKILL);
      servers_[i].reset();
    }
  }
}

}  // namespace orbit::server::testing
