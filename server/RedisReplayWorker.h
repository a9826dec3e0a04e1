#pragma once
// A replay worker process taking its jobs from the Redis store's replay stream.

#include <atomic>
#include <chrono>
#include <string>

#include "RedisRankStore.h"
#include "ReplaySandbox.h"

namespace orbit::server {

struct RedisWorkerSettings {
  RedisAddress address;
  SandboxSettings sandbox;
  // A job held this long by a consumer that has not acknowledged it is taken over.
  std::chrono::milliseconds claimIdle{30000};
  // Deliveries after which a job that keeps losing its worker is rejected.
  int maxAttempts = 3;
};

// A replay worker on the Redis store: takes jobs from the replay stream as a member of its
// consumer group (jobs a dead member held are claimed once they have been idle long enough),
// replays each in its sandbox, stores the verdict, and only then acknowledges the job.
// Returns the exit status when `stop` is set.
int RunRedisReplayWorker(const RedisWorkerSettings& settings, const std::atomic<bool>& stop);

}  // namespace orbit::server
