#pragma once
// orbitleap-server's command line, parsed and checked.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RankServer.h"
#include "ReplaySandbox.h"
#include "RedisRankStore.h"
#include "SqliteRankStore.h"
#include "http/HttpLimits.h"

namespace orbit::server {

// The command line of orbitleap-server.
struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8042;
  std::optional<RedisAddress> redis;  // unset: SQLite in dataDir
  // --redis-replicas: replicas a write waits for and how long (milliseconds), over the URL's.
  std::optional<std::pair<int, int>> replicaWait;
  std::filesystem::path dataDir = "rank-data";
  SyncMode sync = SyncMode::Normal;
  RankServerSettings settings;
  // The transport's limits and threads (handler threads are settings.threads).
  HttpLimits http;
  // The ticket key's file; unset: ticket.key in dataDir.
  std::optional<std::filesystem::path> keyFile;
  // Replays: local worker processes (0: proofs are not replayed with SQLite; with Redis the
  // jobs wait on the stream for workers elsewhere), and each worker's limits.
  int replayWorkers = 2;
  SandboxSettings sandbox;
  std::chrono::milliseconds claimIdle{30000};
  // This process is a replay worker: fed over a pipe, or with --db redis://... on the stream.
  bool replayWorker = false;
  bool help = false;
};

struct ParsedOptions {
  std::optional<ServerOptions> options;
  std::string error;
};

ParsedOptions ParseServerOptions(const std::vector<std::string>& args);

std::string ServerUsage();

}  // namespace orbit::server
