// Per-frame cost of polling web requests, the cost of a durable settings save and
// of reading a hand-edited JSON file, and what a downloaded body costs its frame.
#include "engine/core/AtomicFile.h"
#include "engine/services/FileWriter.h"
#include "engine/services/Json.h"
#include "engine/services/Settings.h"
#include "engine/services/WebClient.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Accepts connections into its backlog and never answers: requests stay pending.
int SilentPort(int& fd) {
  // The caller owns the socket handed back in fd and closes it. Port 0 in the zeroed address lets
  // the kernel pick a free one, which getsockname reads back after the bind.
  fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
  // The kernel completes handshakes for queued connections without an accept, and 64 leaves room
  // for the largest argument, 32.
  listen(fd, 64);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  return ntohs(addr.sin_port);
}

void BM_PollWithPendingRequests(benchmark::State& state) {
  int fd = -1;
  std::string url = "http://127.0.0.1:" + std::to_string(SilentPort(fd)) + "/";
  // Ten minutes, so that requests do not time out during the measurement and leave the pending
  // set.
  engine::WebClient client({.timeoutMs = 600000});
  std::vector<std::shared_ptr<engine::WebRequest>> pending;
  for (int i = 0; i < state.range(0); ++i) pending.push_back(client.Get(url));
  client.Poll();  // connects
  for (auto _ : state) client.Poll();
  // Read before the requests are released, so the counter shows how many were still open at the
  // end.
  state.counters["pending"] = static_cast<double>(client.InFlight());
  pending.clear();
  close(fd);
}
BENCHMARK(BM_PollWithPendingRequests)->Arg(0)->Arg(1)->Arg(8)->Arg(32);

void BM_SettingsSave(benchmark::State& state) {
  // mkdtemp overwrites the six X's in place, so the string then holds the real folder path.
  std::string folder = (std::filesystem::temp_directory_path() / "orbit-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  {
    engine::Settings settings(folder);
    for (const char* key : {"BestScore", "SoundEnabled", "AdCounter", "progress", "all_score",
                            "choose_plane", "die_times", "best_rank"})
      settings.SetInt(key, 12345);
    settings.SetString("user_id", "2024_01_02_03_04_05");
    int value = 0;
    for (auto _ : state) {
      // A new value per iteration makes the settings differ from what was last saved, so there is
      // a change to write.
      settings.SetInt("progress", ++value);
      if (!settings.Save()) state.SkipWithError("save failed");
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMicrosecond);

// What the frame that receives a 10 MB download pays: the old way wrote and fsynced it
// there; now it hands the body to the writer thread. Both timed on the main thread only.
void DownloadBodyOnTheFrame(benchmark::State& state, bool handToWriter) {
  std::string folder = (std::filesystem::temp_directory_path() / "orbit-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  {
    engine::FileWriter writer;
    const std::string path = folder + "/icon.bin";
    for (auto _ : state) {
      state.PauseTiming();
      // The move below gives the body away, so each iteration builds a new one of 10 << 20 =
      // 10,485,760 bytes, with the clock stopped to leave out allocation and filling.
      std::string body(10u << 20, 'x');  // as the request holds it
      state.ResumeTiming();
      if (handToWriter) {
        auto job = writer.Write(path, std::move(body));
        // The untimed wait finishes the job before the next iteration, so writes do not pile up or
        // compete with the next hand-over.
        state.PauseTiming();
        while (!job->IsDone()) std::this_thread::yield();  // the frames that follow
        state.ResumeTiming();
      } else {
        std::string error;
        if (!engine::AtomicFile::Write(path, body, error)) state.SkipWithError(error.c_str());
      }
    }
  }
  std::filesystem::remove_all(folder);
}
void BM_DownloadBodyWrittenOnTheFrame(benchmark::State& state) { DownloadBodyOnTheFrame(state, false); }
void BM_DownloadBodyHandedToTheWriter(benchmark::State& state) { DownloadBodyOnTheFrame(state, true); }
// The count is fixed because a hand-over is short on the clock but writes 10 MB off it; a count
// chosen from timed duration could run far more of them.
BENCHMARK(BM_DownloadBodyWrittenOnTheFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DownloadBodyHandedToTheWriter)->Unit(benchmark::kMillisecond)->Iterations(20);

// Builds text that strict JSON rejects, with comments and with commas before closing brackets. A
// piece has six circles, y from 0 to 10, and one spike, so 100 pieces hold 600 circles.
std::string LevelLikeText(int pieces) {
  std::string text = "// level pieces\n{\"pieces\": [\n";
  for (int p = 0; p < pieces; ++p) {
    text += "  {\"height\": 12.5, /* piece */ \"circles\": [";
    for (int c = 0; c < 6; ++c)
      text += "{\"x\": 1.25, \"y\": " + std::to_string(c * 2) + ", \"type\": 2, \"scale\": 1.0},";
    text += "], \"spikes\": [{\"x\": 0.5, \"y\": 3.0, \"angle\": 45},],},\n";
  }
  return text + "],}\n";
}

void BM_JsonParseTolerant(benchmark::State& state) {
  std::string text = LevelLikeText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto result = engine::JsonParseTolerant(text);
    if (!result) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(result);
  }
  // Total bytes over all iterations, from which the library reports throughput.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParseTolerant)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
