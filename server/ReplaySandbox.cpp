/*
 * Runs replays in a separate process and turns what happens to it into a ReplayOutcome. Run starts
 * a worker when there is none, sends the record with a four-byte length before it, and reads a
 * JSON answer framed the same way. A worker that answers properly is kept for the next record
 * unless it says it is leaving; after a timeout, a broken pipe or an unusable answer, Reap kills
 * it, collects its exit status and removes its folder. The state has no lock, so calls must not
 * overlap.
 */
#include "ReplaySandbox.h"

#include "ReplayScratch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

namespace orbit::server {

namespace {

constexpr std::uint32_t MAX_ANSWER = 64 * 1024;
constexpr std::uint32_t MAX_RECORD = 2 << 20;  // past any record the decoder takes
constexpr rlim_t MAX_WRITTEN_FILE = 16 << 20;   // the replay's scratch settings only

using Clock = std::chrono::steady_clock;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBIT_ASAN 1
#endif
#endif

// Sanitized builds reserve terabytes of address space up front: there only the CPU and
// wall-clock limits hold.
constexpr bool CAN_CAP_ADDRESS_SPACE =
#ifdef ORBIT_ASAN
    false;
#else
    true;
#endif

enum class IoEnd { Done, Timeout, Closed };

// Milliseconds to the deadline, rounded up: 0 only once it has passed.
int LeftMs(Clock::time_point deadline) {
  return static_cast<int>(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

// Moves all of `bytes` through fd before the deadline.
IoEnd WriteAll(int fd, const char* bytes, std::size_t size, Clock::time_point deadline) {
  while (size > 0) {
    int left = LeftMs(deadline);
    if (left <= 0) return IoEnd::Timeout;
    pollfd p{fd, POLLOUT, 0};
    int ready = poll(&p, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return IoEnd::Timeout;
    if (ready < 0) return IoEnd::Closed;
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return IoEnd::Closed;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return IoEnd::Done;
}

IoEnd ReadAll(int fd, char* into, std::size_t size, Clock::time_point deadline) {
  while (size > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return IoEnd::Timeout;
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return IoEnd::Timeout;
    if (ready < 0) return IoEnd::Closed;
    ssize_t n = read(fd, into, size);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Zero bytes after a successful poll means the write end is closed, so no more of the answer
    // can come.
    if (n <= 0) return IoEnd::Closed;
    into += n;
    size -= static_cast<std::size_t>(n);
  }
  return IoEnd::Done;
}

// Lowest byte first: 300 is 0x12c and goes out as 2c 01 00 00.
void PutLength(char* out, std::uint32_t n) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((n >> (8 * i)) & 0xff);
}

std::uint32_t GetLength(const char* in) {
  std::uint32_t n = 0;
  // The unsigned char cast stops sign extension where char is signed: a byte of 0xc8 would
  // otherwise become 0xffffffc8 and fill the higher bytes with ones.
  for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  return n;
}

ReplayOutcome Failed(std::string error) {
  ReplayOutcome outcome;
  outcome.error = std::move(error);
  return outcome;
}

}  // namespace

ReplaySandbox::ReplaySandbox(SandboxSettings settings) : settings_(std::move(settings)) {
  // Folders left by owners that were killed before they could remove them.
  ReplayScratch::RemoveOrphans();
}

ReplaySandbox::~ReplaySandbox() { Reap(true); }

bool ReplaySandbox::Start(std::string& error) {
  int in[2], out[2];
  // Close-on-exec keeps these ends out of workers that other threads start; a copy held there
  // would hide the end of input. dup2 clears the mark on the two the worker needs.
  if (pipe2(in, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + strerror(errno);
    return false;
  }
  if (pipe2(out, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + strerror(errno);
    close(in[0]);
    close(in[1]);
    return false;
  }
  // Everything the child needs is made before the fork: after it only plain system calls run.
  std::vector<std::string> args{settings_.program, "--replay-worker", "--assets", settings_.assetsDir,
                                "--replay-cpu-s", std::to_string(settings_.cpuSeconds)};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The worker's temporary files go into a folder of ours, removed however the worker ends.
  scratch_ = ReplayScratch::Make();
  std::vector<std::string> environment = ReplayScratch::WorkerEnvironment(scratch_);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  rlimit memory{settings_.memoryBytes, settings_.memoryBytes};
  rlimit fileSize{MAX_WRITTEN_FILE, MAX_WRITTEN_FILE};
  rlimit noCore{0, 0};
  bool capMemory = CAN_CAP_ADDRESS_SPACE && settings_.memoryBytes > 0;
  pid_t parent = getpid();

  pid_t pid = fork();
  if (pid < 0) {
    error = std::string("fork: ") + strerror(errno);
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    ReplayScratch::Remove(scratch_);
    scratch_.clear();
    return false;
  }
  if (pid == 0) {
    // The server blocks its stop signals for one waiting thread; a worker takes them itself.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after the prctl call; a changed parent id
    // shows it died before. The signal is tied to the thread that forked, so that thread must live
    // as long as the worker.
    if (getppid() != parent) _exit(127);
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    // Limits set here bind the child and not the server, and carry over execve into the worker.
    if (capMemory) setrlimit(RLIMIT_AS, &memory);
    setrlimit(RLIMIT_FSIZE, &fileSize);
    setrlimit(RLIMIT_CORE, &noCore);
    execve(argv[0], argv.data(), envp.data());
    // Reached only if execve failed; _exit skips the exit handlers and stdio buffers copied from
    // the server.
    _exit(127);
  }
  close(in[0]);
  // With its own copy of out[1] open, this process would not see end of input after the worker
  // died.
  close(out[1]);
  pid_ = pid;
  toWorker_ = in[1];
  fromWorker_ = out[0];
  return true;
}

// Closing the pipes comes first, so a worker that is left to go by itself sees its input end. The
// folder goes after waitpid, when the worker can no longer write to it.
std::string ReplaySandbox::Reap(bool kill) {
  if (pid_ < 0) return "no worker";
  if (toWorker_ >= 0) close(toWorker_);
  if (fromWorker_ >= 0) close(fromWorker_);
  toWorker_ = fromWorker_ = -1;
  // A worker that has already died keeps its own status until waitpid, so this kill does not hide
  // a crash.
  if (kill) ::kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  ReplayScratch::Remove(scratch_);
  scratch_.clear();
  if (WIFSIGNALED(status)) {
    int signal = WTERMSIG(status);
    std::string how = "replay worker died (signal " + std::to_string(signal);
    if (signal == SIGXCPU) how += ", over its CPU time";
    if (signal == SIGSEGV || signal == SIGBUS) how += ", a crash";
    return how + ")";
  }
  return "replay worker exited with status " + std::to_string(WEXITSTATUS(status));
}

ReplayOutcome ReplaySandbox::Run(std::string_view record) {
  if (record.size() > MAX_RECORD) return Failed("record too large");
  if (pid_ < 0) {
    std::string error;
    if (!Start(error)) return Failed("no replay worker: " + error);
  }
  // The clock starts after the fork, so a new worker's own start-up counts against the deadline.
  const auto deadline = Clock::now() + settings_.deadline;
  char header[4];
  PutLength(header, static_cast<std::uint32_t>(record.size()));
  IoEnd end = WriteAll(toWorker_, header, 4, deadline);
  if (end == IoEnd::Done) end = WriteAll(toWorker_, record.data(), record.size(), deadline);
  std::string answer;
  if (end == IoEnd::Done) end = ReadAll(fromWorker_, header, 4, deadline);
  if (end == IoEnd::Done) {
    std::uint32_t size = GetLength(header);
    // Checked before resize, so a wrong length cannot make the server allocate up to 4 GiB. The
    // rest of the stream can no longer be framed, so the worker is given up too.
    if (size > MAX_ANSWER) {
      end = IoEnd::Closed;
    } else {
      answer.resize(size);
      end = ReadAll(fromWorker_, answer.data(), size, deadline);
    }
  }
  if (end == IoEnd::Timeout) {
    Reap(true);
    return Failed("timeout");
  }
  if (end != IoEnd::Done) return Failed(Reap(true));
  // With exceptions off, bad JSON gives a discarded value, which the is_object check refuses as
  // well.
  auto json = nlohmann::json::parse(answer, nullptr, false);
  if (!json.is_object()) {
    Reap(true);
    return Failed("replay worker answered nonsense");
  }
  ReplayOutcome outcome;
  outcome.ok = json.value("ok", false);
  outcome.score = json.value("score", std::int64_t{0});
  outcome.error = json.value("error", std::string());
  outcome.peakRssKb = json.value("peak_rss_kb", 0L);
  outcome.milliseconds = json.value("ms", 0.0);
  // A worker that met an allocation failure or similar says so and leaves: start afresh.
  if (json.value("leaving", false)) Reap(false);
  return outcome;
}

}  // namespace orbit::server
