#pragma once
// The Redis replay workers this server starts beside itself and keeps running.

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orbit::server {

// Replay workers of the Redis store started by this server on this machine: each is
// `orbitleap-server --replay-worker --db redis://...` and takes its jobs from the stream by
// itself. One that ends is started again; all are stopped with the server.
class WorkerProcesses {
 public:
  WorkerProcesses(int count, std::vector<std::string> args);
  ~WorkerProcesses();

  WorkerProcesses(const WorkerProcesses&) = delete;
  WorkerProcesses& operator=(const WorkerProcesses&) = delete;

 private:
  pid_t Spawn();
  void Watch();

  std::vector<std::string> args_;
  std::vector<pid_t> pids_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread watcher_;
};

}  // namespace orbit::server
