// The Redis store alone, without HTTP: N threads call Submit (a proof-less upload) for a fixed
// time against a redis-server on loopback, then one line: "uploads/s N p50_us N p99_us N".
// Shows whether the store or the transport in front of it bounds the upload rate.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "RedisRankStore.h"

// All threads share one store and call it in a closed loop, each sending its next upload as soon
// as the last returns. Main sleeps for the run time, raises `stop`, joins the threads and merges
// their samples.
int main(int argc, char** argv) {
  int port = 0, threads = 16, players = 20000, levels = 10;
  double seconds = 3;
  // Options are read as name and value pairs. An unknown name is skipped with its value, and a
  // last name without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string arg = argv[i];
    if (arg == "--port") port = std::atoi(argv[i + 1]);
    else if (arg == "--threads") threads = std::atoi(argv[i + 1]);
    else if (arg == "--seconds") seconds = std::atof(argv[i + 1]);
    else if (arg == "--players") players = std::atoi(argv[i + 1]);
    else if (arg == "--levels") levels = std::atoi(argv[i + 1]);
  }
  if (port <= 0 || threads <= 0 || seconds <= 0 || seconds > 600) {
    std::fprintf(stderr, "usage: redis_store_load --port P [--threads N] [--seconds S] [--players N] [--levels L]\n");
    return 2;
  }
  orbit::server::RedisRankStore store(orbit::server::RedisAddress{.host = "127.0.0.1", .port = port});
  std::atomic<bool> stop = false;
  std::atomic<long> errors = 0;
  // One vector per thread, sized before the threads start, so each appends to its own without a
  // lock.
  std::vector<std::vector<std::uint32_t>> micros(static_cast<std::size_t>(threads));
  std::vector<std::thread> workers;
  const auto start = std::chrono::steady_clock::now();
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t) * 7919u + 1);
      // Looked at only between uploads, so a Submit in progress is completed and timed.
      while (!stop) {
        // Player ids run from 0 to players - 1, scores from 0 to 99999. With 10 levels, a draw of
        // 23 gives level 1 + 3 = 4.
        orbit::server::Submission s{std::to_string(random() % static_cast<unsigned>(players)),
                                    static_cast<std::int64_t>(random() % 100000),
                                    1 + static_cast<int>(random() % static_cast<unsigned>(levels))};
        const auto before = std::chrono::steady_clock::now();
        try {
          store.Submit(s);
        } catch (const orbit::server::StoreError&) {
          ++errors;
        }
        micros[static_cast<std::size_t>(t)].push_back(static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before).count()));
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  // The joins must come before the merge, because the workers still append to `micros` until they
  // return.
  for (std::thread& worker : workers) worker.join();
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<std::uint32_t> all;
  for (auto& m : micros) all.insert(all.end(), m.begin(), m.end());
  std::sort(all.begin(), all.end());
  // Picks from the sorted samples, rounding the index down: 1000 samples at 0.99 give 989.01, so
  // element 989. Without samples it is 0.
  auto at = [&](double q) { return all.empty() ? 0u : all[static_cast<std::size_t>(q * static_cast<double>(all.size() - 1))]; };
  std::printf("uploads/s %.0f p50_us %u p99_us %u errors %ld\n", static_cast<double>(all.size()) / took, at(0.5), at(0.99),
              errors.load());
  return 0;
}
