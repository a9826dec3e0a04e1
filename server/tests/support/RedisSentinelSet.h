#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace orbit::server::testing {

// A Redis primary with two replicas and three sentinels watching it, all of the test's own on
// free loopback ports, without persistence. Writes need a replica (min-replicas-to-write 1), so
// the primary that follows a dead one still has one.
class RedisSentinelSet {
 public:
  static constexpr const char* MASTER = "orbit";
  // Empty when redis-server or redis-sentinel is missing.
  static std::string SkipReason();

  explicit RedisSentinelSet(const std::filesystem::path& folder);
  ~RedisSentinelSet();

  // "redis-sentinel://127.0.0.1:P1,127.0.0.1:P2,127.0.0.1:P3/orbit/0".
  std::string Url() const;
  // The primary's port as the first sentinel that answers names it; nothing when none does.
  std::optional<int> PrimaryPort() const;
  // Asks a sentinel to fail over now.
  void Failover() const;
  // kill -9 of the Redis server on that port.
  void KillServer(int port);
  void KillServers();
  int SentinelPort(std::size_t i) const { return sentinelPorts_.at(i); }

 private:
  std::unique_ptr<ChildProcess> StartServer(int port, std::optional<int> primary);

  std::filesystem::path folder_;
  std::vector<int> serverPorts_;
  std::vector<std::unique_ptr<ChildProcess>> servers_;
  std::vector<int> sentinelPorts_;
  std::vector<std::unique_ptr<ChildProcess>> sentinels_;
};

}  // namespace orbit::server::testing
