#pragma once

#include <httplib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace orbit::server::testing {

// A redis-server of the test's own on a free loopback port, without persistence.
class RedisProcess {
 public:
  static std::optional<std::filesystem::path> Program() { return FindProgram("redis-server"); }

  explicit RedisProcess(const std::filesystem::path& folder);
  int Port() const { return port_; }
  int Pid() const { return process_->Pid(); }
  std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_) + "/0"; }
  // Killed (kill -9), everything it held gone with it.
  void Stop();
  // Killed and started afresh on the same port: empty, and without the scripts it had loaded.
  void Restart();

 private:
  bool Launch();

  std::filesystem::path folder_;
  int port_ = 0;
  std::unique_ptr<ChildProcess> process_;
};

// A real orbitleap-server on a free port.
class RankServerProcess {
 public:
  RankServerProcess(const std::vector<std::string>& args, const std::filesystem::path& logFile);

  int Port() const { return port_; }
  int Pid() const { return process_->Pid(); }
  httplib::Result Upload(const std::string& body, const std::string& type = "application/x-www-form-urlencoded");
  httplib::Result Upload(const std::string& id, long long score, int level = 1);
  // A form POST to the target.
  httplib::Result Post(const std::string& target, const std::string& form);
  // The target after the host, sent as it is ("/Rank/...php??level=1").
  httplib::Result Get(const std::string& target);
  // The parsed list of the level asked the way the game asks.
  std::string ListText(int level = 1);

  int Stop(int signal);
  std::string Log() const;

 private:
  std::filesystem::path logFile_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
  std::unique_ptr<httplib::Client> client_;
};

// The two stores: each test of a parameterised suite runs on a server backed by one of them.
enum class Backend { Sqlite, Redis };

std::string BackendName(Backend backend);
inline void PrintTo(Backend backend, std::ostream* out) { *out << BackendName(backend); }

// What a test needs for one back-end: the store set up and the server's store arguments.
class BackendFixture {
 public:
  explicit BackendFixture(Backend backend);
  // Empty when the back-end cannot run here; says why.
  std::string SkipReason() const { return skip_; }
  std::vector<std::string> StoreArgs() const;
  const std::filesystem::path& Folder() const { return dir_.Path(); }
  std::unique_ptr<RankServerProcess> StartServer(std::vector<std::string> extra = {}) const;

 private:
  Backend backend_;
  TempDir dir_;
  std::unique_ptr<RedisProcess> redis_;
  std::string skip_;
};

}  // namespace orbit::server::testing
