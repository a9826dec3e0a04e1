// The replay worker's side of the pipe: it links the game's simulation.
#include <SDL.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <new>

#include "ReplaySandbox.h"
#include "replay/GameRecordCodec.h"
#include "replay/Replayer.h"

namespace orbit::server {

namespace {

bool ReadFully(int fd, char* into, std::size_t size) {
  while (size > 0) {
    ssize_t n = read(fd, into, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    into += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteFully(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

double CpuSecondsUsed() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int RunReplayWorker(const std::string& assetsDir, int cpuSeconds) {
  // The answers get a descriptor of their own: whatever the game prints goes to the log.
  int answers = dup(STDOUT_FILENO);
  if (answers < 0) return 1;
  dup2(STDERR_FILENO, STDOUT_FILENO);
  signal(SIGPIPE, SIG_IGN);
  // No sound device and no display: a replay only simulates.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // A replay's game logs as a client would; the server's log keeps only its errors.
  SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
  Replayer replayer(assetsDir);
  for (;;) {
    unsigned char header[4];
    if (!ReadFully(STDIN_FILENO, reinterpret_cast<char*>(header), 4)) return 0;
    std::uint32_t size = header[0] | header[1] << 8 | header[2] << 16 | static_cast<std::uint32_t>(header[3]) << 24;
    if (size > 2 * GameRecordCodec::kMaxRecordBytes) return 1;
    std::string record(size, '\0');
    if (!ReadFully(STDIN_FILENO, record.data(), size)) return 0;

    // A CPU limit for this replay alone: the soft limit moves on with the time used so far.
    rlimit cpu{};
    getrlimit(RLIMIT_CPU, &cpu);
    auto soft = static_cast<rlim_t>(CpuSecondsUsed()) + static_cast<rlim_t>(cpuSeconds) + 1;
    cpu.rlim_cur = cpu.rlim_max == RLIM_INFINITY ? soft : std::min(soft, cpu.rlim_max);
    setrlimit(RLIMIT_CPU, &cpu);

    nlohmann::json answer;
    const auto start = std::chrono::steady_clock::now();
    try {
      Replayer::Result result = replayer.RunBytes(record);
      answer = {{"ok", result.ok}, {"score", result.score}};
      if (!result.ok) answer["error"] = result.error;
    } catch (const std::bad_alloc&) {
      answer = {{"ok", false}, {"error", "out of memory"}, {"leaving", true}};
    } catch (const std::exception& error) {
      answer = {{"ok", false}, {"error", std::string("replay failed: ") + error.what()}, {"leaving", true}};
    }
    answer["ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    answer["peak_rss_kb"] = PeakRssKb();
    std::string text = answer.dump();
    unsigned char out[4];
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>((text.size() >> (8 * i)) & 0xff);
    if (!WriteFully(answers, reinterpret_cast<const char*>(out), 4) || !WriteFully(answers, text.data(), text.size()))
      return 0;
    if (answer.value("leaving", false)) return 1;
  }
}

}  // namespace orbit::server
