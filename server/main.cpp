// orbitleap-server: the rank server. See `orbitleap-server --help`.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

#include "RankServer.h"
#include "ServerOptions.h"

using namespace orbit::server;

int main(int argc, char** argv) {
  auto parsed = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::cerr << "orbitleap-server: " << parsed.error << "\n" << ServerUsage();
    return 2;
  }
  const ServerOptions& options = *parsed.options;
  if (options.help) {
    std::cout << ServerUsage();
    return 0;
  }

  // The signals are taken by one waiting thread, so every other thread runs undisturbed.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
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
    server = std::make_unique<RankServer>(*store, options.settings);
  } catch (const std::exception& error) {
    std::cerr << "orbitleap-server: " << error.what() << "\n";
    return 1;
  }
  int port = server->Bind(options.host, options.port);
  if (port < 0) {
    std::cerr << "orbitleap-server: cannot listen on " << options.host << ":" << options.port << "\n";
    return 1;
  }
  std::string shownHost = options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
  std::printf("listening on %s:%d\n", shownHost.c_str(), port);
  std::fflush(stdout);

  std::thread signalWaiter([&] {
    int received = 0;
    sigwait(&stopSignals, &received);
    if (received != 0) std::fprintf(stderr, "orbitleap-server: stopping on signal %d\n", received);
    server->Stop();
  });
  bool served = server->Run();
  if (!served) {
    // Serving ended on its own: wake the signal waiter so it can be joined.
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
  }
  signalWaiter.join();
  server.reset();
  store.reset();
  return served ? 0 : 1;
}
