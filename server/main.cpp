// orbitleap-server: the rank server. See `orbitleap-server --help`.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

#include <atomic>
#include <filesystem>

#include "RankServer.h"
#include "RedisReplayWorker.h"
#include "ReplayPool.h"
#include "ServerOptions.h"
#include "TicketSeal.h"
#include "WorkerProcesses.h"
#include "http/HttpServer.h"

using namespace orbit::server;

namespace {

// Global because the signal handler that sets it is a plain function and cannot capture anything.
std::atomic<bool> stopWorker{false};

// A replay worker on the Redis stream: stops between jobs on SIGTERM or SIGINT.
int RedisWorkerMain(const ServerOptions& options) {
  // A signal mask survives fork and exec. If the worker inherited one that blocks SIGTERM and
  // SIGINT, as the server's own does, the handlers below would not run.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // The zeroed flags leave SA_RESTART off, so a signal interrupts a blocking system call instead
  // of letting it resume.
  struct sigaction stop {};
  stop.sa_handler = [](int) { stopWorker = true; };
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGINT, &stop, nullptr);
  signal(SIGPIPE, SIG_IGN);
  RedisWorkerSettings settings{*options.redis, options.sandbox, options.claimIdle};
  return RunRedisReplayWorker(settings, stopWorker);
}

// The arguments that start a replay worker like this one on the Redis stream.
std::vector<std::string> RedisWorkerArgs(const ServerOptions& options, const std::string& url) {
  // The values must be in the units the options name: 268435456 bytes shifted by 20 become 256
  // megabytes. Replicas and their wait share one argument, so 1 and 100 become "1:100".
  return {options.sandbox.program,
          "--replay-worker",
          "--db",
          url,
          "--assets",
          options.sandbox.assetsDir,
          "--replay-timeout-ms",
          std::to_string(options.sandbox.deadline.count()),
          "--replay-cpu-s",
          std::to_string(options.sandbox.cpuSeconds),
          "--replay-memory-mb",
          std::to_string(options.sandbox.memoryBytes >> 20),
          "--claim-idle-ms",
          std::to_string(options.claimIdle.count()),
          "--redis-replicas",
          std::to_string(options.redis->replicas) + ":" + std::to_string(options.redis->replicaWaitMs)};
}

// argv[0] may be relative or a bare command name, while the link gives the full path of the
// running program; argv[0] is only the fallback.
std::string ProgramPath(const char* argv0) {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(argv0) : self.string();
}

// Every connection is a descriptor: take all the hard limit allows.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  rlim_t soft = limit.rlim_cur;
  limit.rlim_cur = limit.rlim_max;
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
    std::fprintf(stderr, "orbitleap-server: descriptor limit stays at %llu\n", static_cast<unsigned long long>(soft));
  }
}

}  // namespace

// Returns 2 for bad options, 1 when the store, the key or the listening socket fails, and 0 after
// a stop by signal. A replay worker leaves early with its own result.
int main(int argc, char** argv) {
  auto parsed = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::cerr << "orbitleap-server: " << parsed.error << "\n" << ServerUsage();
    return 2;
  }
  ServerOptions& options = *parsed.options;
  if (options.help) {
    std::cout << ServerUsage();
    return 0;
  }
  // Set before the branches below, since both kinds of local replay worker are started from these
  // sandbox settings.
  options.sandbox.program = ProgramPath(argv[0]);
  std::error_code absoluteError;
  // An absolute path keeps its meaning whatever directory a worker runs in; on error the path
  // stays as given.
  auto assets = std::filesystem::absolute(options.sandbox.assetsDir, absoluteError);
  if (!absoluteError) options.sandbox.assetsDir = assets.string();
  // Worker mode turns off before the signals are blocked and before a store or socket is opened.
  if (options.replayWorker) {
    if (options.redis) return RedisWorkerMain(options);
    return RunReplayWorker(options.sandbox.assetsDir, options.sandbox.cpuSeconds);
  }
  RaiseDescriptorLimit();
  // SQLite without workers has no one to replay a proof: it is kept unverified.
  if (!options.redis && options.replayWorkers == 0) options.settings.replayProofs = false;

  // The signals are taken by one waiting thread, so every other thread runs undisturbed.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // New threads inherit this mask, so it has to be set before the store, the pool or the loops can
  // start one.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the other side has closed then returns an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<RankStore> store;
  try {
    if (options.redis) {
      store = std::make_unique<RedisRankStore>(*options.redis);
    } else {
      store = std::make_unique<SqliteRankStore>(options.dataDir, options.sync);
    }
  } catch (const std::exception& error) {
    std::cerr << "orbitleap-server: " << error.what() << "\n";
    return 1;
  }

  std::unique_ptr<RankServer> server;
  try {
    std::filesystem::path keyFile = options.keyFile.value_or(options.dataDir / "ticket.key");
    // A bare file name has an empty parent path, which create_directories would not accept, so "."
    // stands in.
    std::filesystem::create_directories(keyFile.parent_path().empty() ? "." : keyFile.parent_path());
    // The key must be in the settings before the server is constructed from them.
    options.settings.ticketKey = TicketSeal::LoadOrMakeKey(keyFile);
    server = std::make_unique<RankServer>(*store, options.settings);
  } catch (const std::exception& error) {
    std::cerr << "orbitleap-server: " << error.what() << "\n";
    return 1;
  }
  // The local workers: a pool fed directly with SQLite, processes on the stream with Redis.
  std::unique_ptr<ReplayPool> pool;
  std::unique_ptr<WorkerProcesses> workers;
  if (options.settings.replayProofs && !options.redis) {
    ReplayPool::Limits limits;
    limits.jobs = RankStore::MAX_WAITING_REPLAYS;
    limits.bytes = RankStore::MAX_WAITING_PROOF_BYTES;
    // The callback holds a plain pointer, so the pool has to be gone before the server is.
    RankServer* verdicts = server.get();
    pool = std::make_unique<ReplayPool>(options.replayWorkers, options.sandbox, limits,
                                        [verdicts](const ReplayJob& job, const std::string& reason,
                                                   const ReplayOutcome& outcome) { verdicts->OnVerdict(job, reason, outcome); });
    server->SetReplayPool(pool.get());
    try {
      // Replays left waiting in the store by an earlier run are queued again. A store error here
      // is reported but does not keep the server from starting.
      for (ReplayJob& job : store->PendingJobs()) pool->Add(std::move(job));
    } catch (const StoreError& error) {
      std::cerr << "orbitleap-server: pending replays not queued again: " << error.what() << "\n";
    }
  } else if (options.redis && options.replayWorkers > 0) {
    std::string url = RedisUrl(*options.redis);
    workers = std::make_unique<WorkerProcesses>(options.replayWorkers, RedisWorkerArgs(options, url));
  }

  HttpServer http(*server, options.http);
  int port = http.Bind(options.host, options.port);
  if (port < 0) {
    std::cerr << "orbitleap-server: cannot listen on " << options.host << ":" << options.port << "\n";
    return 1;
  }
  // An IPv6 address contains colons, so "::1" is shown as "[::1]" to set it apart from the port.
  std::string shownHost = options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
  std::printf("listening on %s:%d\n", shownHost.c_str(), port);
  // Output to a pipe or file is buffered, so without the flush a program waiting for this line
  // might not see it.
  std::fflush(stdout);

  std::thread signalWaiter([&] {
    int received = 0;
    // Takes a signal that is blocked everywhere, so no handler runs and Stop is called from
    // ordinary thread code.
    sigwait(&stopSignals, &received);
    if (received != 0) std::fprintf(stderr, "orbitleap-server: stopping on signal %d\n", received);
    http.Stop();
  });
  bool served = http.Run();
  if (!served) {
    // Serving ended on its own: wake the signal waiter so it can be joined.
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
  }
  signalWaiter.join();
  // Users go before what they use: the workers and the pool, which reports verdicts to the server,
  // then the server, which refers to the store, and the store last.
  workers.reset();
  pool.reset();
  server.reset();
  store.reset();
  return served ? 0 : 1;
}
