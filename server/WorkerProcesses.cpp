/*
 * Keeps a fixed number of child processes alive from construction to destruction. The constructor
 * forks them and then starts a thread that polls about five times a second and refills each slot
 * whose child has ended or failed to start. The destructor ends that thread first, so no worker is
 * replaced during shutdown, then signals and reaps the children.
 */
#include "WorkerProcesses.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace orbit::server {

WorkerProcesses::WorkerProcesses(int count, std::vector<std::string> args) : args_(std::move(args)) {
  for (int i = 0; i < count; ++i) pids_.push_back(Spawn());
  watcher_ = std::thread([this] { Watch(); });
}

WorkerProcesses::~WorkerProcesses() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  watcher_.join();
  // The watcher is joined, so pids_ is read without the lock. All are signalled before any is
  // awaited, so they wind down side by side within one shared 15 seconds.
  for (pid_t pid : pids_)
    if (pid > 0) kill(pid, SIGTERM);
  // A worker finishes the replay it holds (bounded by its deadline), then leaves.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  for (pid_t pid : pids_) {
    if (pid <= 0) continue;
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > giveUp) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

pid_t WorkerProcesses::Spawn() {
  std::vector<std::string> args = args_;
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    // The server blocks its stop signals for one waiting thread; a worker takes them itself.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Catches a server that died between fork and prctl, when the death signal would never come.
    if (getppid() != parent) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) std::fprintf(stderr, "orbitleap-server: cannot start a replay worker\n");
  return pid;
}

void WorkerProcesses::Watch() {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopping_; })) {
    for (pid_t& pid : pids_) {
      int status = 0;
      // A pid of -1 from a failed fork skips waitpid and is retried on each round.
      if (pid > 0 && waitpid(pid, &status, WNOHANG) != pid) continue;
      if (pid > 0) {
        std::fprintf(stderr, "orbitleap-server: replay worker %d ended (%s %d), starting another\n", pid,
                     WIFSIGNALED(status) ? "signal" : "status", WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
      }
      pid = Spawn();
    }
  }
}

}  // namespace orbit::server
