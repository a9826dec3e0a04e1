// Load client for orbitleap-server: N keep-alive clients mixing uploads and rank queries for a
// fixed time, then one line of results. Used by bench/rank_server_bench.sh; loopback only.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Defaults describe a timed run of 16 clients for 3 seconds with 10 percent uploads. The port
// starts at 0, which ParseArgs refuses, so it must be given.
struct Settings {
  std::string host = "127.0.0.1";  // loopback, or a test host of scripts/cluster
  int port = 0;
  int clients = 16;
  double seconds = 3;
  int uploadPercent = 10;
  int levels = 10;
  int players = 100000;
  // Makes the number of uploads the end of the run, so `seconds` and `uploadPercent` no longer
  // matter.
  bool fill = false;  // only upload `players` fresh scores, as fast as possible, then stop
  // Queries ask for the standing of a random player PREFIX0 .. PREFIX(players-1) instead of the list.
  std::string standingPrefix;
  // Uploads carry this proof (base64url) and claim its score, on level 1.
  std::string proof;
  // Sent with each proof upload in place of a random score, since the proof claims one fixed
  // score.
  long proofScore = 0;
};

// One per client thread, written by that thread alone and read by main after the join, so it needs
// no lock. `micros` holds answered requests only, so its size equals uploads plus queries.
struct ClientResult {
  std::vector<std::uint32_t> micros;
  long uploads = 0;
  long queries = 0;
  long errors = 0;
};

// Fills `settings` from the command line. False means an unknown option, an option without its
// value, an unreadable proof file or a number out of range.
bool ParseArgs(int argc, char** argv, Settings& settings) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // The one option without a value, so it is handled before the next argument is consumed as
    // one.
    if (arg == "--fill") {
      settings.fill = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--port") settings.port = std::atoi(value);
    else if (arg == "--host") settings.host = value;
    else if (arg == "--clients") settings.clients = std::atoi(value);
    else if (arg == "--seconds") settings.seconds = std::atof(value);
    else if (arg == "--uploads") settings.uploadPercent = std::atoi(value);
    else if (arg == "--levels") settings.levels = std::atoi(value);
    else if (arg == "--players") settings.players = std::atoi(value);
    else if (arg == "--proof-score") settings.proofScore = std::atol(value);
    else if (arg == "--standing") settings.standingPrefix = value;
    else if (arg == "--proof") {
      std::FILE* file = std::fopen(value, "rb");
      if (!file) return false;
      char chunk[65536];
      std::size_t n;
      while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) settings.proof.append(chunk, n);
      std::fclose(file);
      // A text file usually ends in a newline, which would otherwise go into the form body as part
      // of the proof.
      while (!settings.proof.empty() && (settings.proof.back() == '\n' || settings.proof.back() == '\r'))
        settings.proof.pop_back();
    }
    else return false;
  }
  // Positive counts keep the random ranges in main valid: players - 1 must not fall below 0, nor
  // levels below 1.
  return settings.port > 0 && settings.clients > 0 && settings.levels > 0 && settings.players > 0 &&
         settings.levels <= 1000;
}

// Needs ascending input. The index is rounded down: 100 samples at 0.99 give 0.99 * 99 = 98.01, so
// element 98.
std::uint32_t Percentile(const std::vector<std::uint32_t>& sorted, double p) {
  if (sorted.empty()) return 0;
  auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
  return sorted[index];
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!ParseArgs(argc, argv, settings)) {
    std::fprintf(stderr,
                 "usage: rank_load [--host H] --port P [--clients N] [--seconds S] [--uploads PERCENT] [--levels L]"
                 " [--players M] [--fill] [--proof FILE --proof-score N] [--standing ID_PREFIX]\n");
    return 2;
  }
  // Sized before any thread starts, so the references the threads take into it stay valid.
  std::vector<ClientResult> results(static_cast<std::size_t>(settings.clients));
  std::atomic<bool> go{false};
  std::atomic<long> nextFill{0};
  auto start = std::chrono::steady_clock::now();
  auto deadline = start;
  std::vector<std::thread> threads;
  for (int c = 0; c < settings.clients; ++c) {
    threads.emplace_back([&, c] {
      ClientResult& result = results[static_cast<std::size_t>(c)];
      // Room for about a million samples up front, so the vector does not have to grow and copy
      // during the measured stretch.
      result.micros.reserve(1 << 20);
      httplib::Client client(settings.host, settings.port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      // A fixed seed per client (1, 7920, 15839, ...) gives each its own sequence, the same in
      // every run.
      std::mt19937 random(static_cast<unsigned>(c * 7919 + 1));
      std::uniform_int_distribution<int> percent(0, 99), level(1, settings.levels),
          player(0, settings.players - 1), score(0, 1000000);
      while (!go) std::this_thread::yield();
      for (;;) {
        // Serves as both the deadline check and the start of the latency, so building the request
        // strings is part of the measured time.
        auto now = std::chrono::steady_clock::now();
        bool upload;
        std::string body;
        if (settings.fill) {
          // The shared atomic counter hands each number to exactly one client, so no player is
          // filled twice. A number whose upload fails is not tried again.
          long n = nextFill++;
          if (n >= settings.players) break;
          upload = true;
          // Levels are dealt out in turn: with 10 levels, player 25 goes to level 1 + 25 % 10 = 6.
          body = "id=9_" + std::to_string(n) + "&score=" + std::to_string(score(random)) +
                 "&level=" + std::to_string(1 + n % settings.levels);
        } else {
          // Checked only between requests, so one already under way at the deadline is finished
          // and counted.
          if (now >= deadline) break;
          // The draw is 0 to 99, so 10 lets through 0 to 9, a tenth of the requests; 0 means no
          // uploads and 100 only uploads.
          upload = percent(random) < settings.uploadPercent;
          if (upload && !settings.proof.empty()) {
            body = "id=9_" + std::to_string(player(random)) + "&score=" + std::to_string(settings.proofScore) +
                   "&level=1&proof=" + settings.proof;
          } else if (upload) {
            body = "id=9_" + std::to_string(player(random)) + "&score=" + std::to_string(score(random)) +
                   "&level=" + std::to_string(level(random));
          }
        }
        std::string query = settings.standingPrefix.empty()
                                ? "/Rank/Slate042/get_rank_slate042.php??level=" + std::to_string(level(random))
                                : "/Rank/Slate042/standing?level=" + std::to_string(level(random)) +
                                      "&id=" + settings.standingPrefix + std::to_string(player(random));
        httplib::Result answer = upload ? client.Post("/Rank/Slate042/slate042.php", body, "application/x-www-form-urlencoded")
                                        : client.Get(query.c_str());
        auto done = std::chrono::steady_clock::now();
        // An empty result means no HTTP response came back; any status other than 200 counts as an
        // error too. Neither adds a latency sample.
        if (!answer || answer->status != 200) {
          // Only the first error of each client is printed, so a server that is down does not
          // flood stderr.
          if (result.errors++ == 0) {
            std::fprintf(stderr, "rank_load: first error of client %d: %s\n", c,
                         answer ? ("status " + std::to_string(answer->status)).c_str()
                                : httplib::to_string(answer.error()).c_str());
          }
          continue;
        }
        (upload ? result.uploads : result.queries)++;
        result.micros.push_back(static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(done - now).count()));
      }
    });
  }
  // Taken again now that the threads have been created, so launching them does not count towards
  // the rate.
  start = std::chrono::steady_clock::now();
  deadline = start + std::chrono::microseconds(static_cast<long>(settings.seconds * 1e6));
  // Must come after `deadline` is set: the clients read that plain variable only once they see
  // this atomic flag, which makes the read well ordered.
  go = true;
  for (std::thread& thread : threads) thread.join();
  // Measured after the join, so the rates divide by the time really taken, including requests that
  // ran past the deadline.
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::vector<std::uint32_t> all;
  long uploads = 0, queries = 0, errors = 0;
  for (const ClientResult& result : results) {
    all.insert(all.end(), result.micros.begin(), result.micros.end());
    uploads += result.uploads;
    queries += result.queries;
    errors += result.errors;
  }
  std::sort(all.begin(), all.end());
  std::printf("requests/s %.0f uploads/s %.0f queries/s %.0f p50_us %u p99_us %u errors %ld seconds %.2f\n",
              static_cast<double>(uploads + queries) / elapsed, static_cast<double>(uploads) / elapsed,
              static_cast<double>(queries) / elapsed, Percentile(all, 0.5), Percentile(all, 0.99), errors, elapsed);
  // A single failed request makes the exit code 1, so a calling script can notice it; bad
  // arguments give 2.
  return errors == 0 ? 0 : 1;
}
