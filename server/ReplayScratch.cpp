/*
 * Makes a temporary folder whose name carries this process's id, builds an environment that points
 * TMPDIR at it, and deletes it again. A separate sweep reads the id back out of the folder names
 * and deletes those whose process has gone. Failures are quiet: a folder that cannot be made is an
 * empty string, which the removing and environment methods both accept.
 */
#include "ReplayScratch.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

extern char** environ;

namespace orbit::server {

namespace {

constexpr std::string_view PREFIX = "orbit-replay-";

// Signal 0 delivers nothing and only tests for the process; EPERM means it exists but belongs to
// another user.
bool Running(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

std::string ReplayScratch::Make() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  std::string pattern = (base / (std::string(PREFIX) + std::to_string(getpid()) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

void ReplayScratch::RemoveOrphans() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!std::string_view(name).starts_with(PREFIX)) continue;
    // Only "<pid>-XXXXXX": a replay's own folder or anyone else's is left alone.
    const char* digits = name.data() + PREFIX.size();
    const char* stop = name.data() + name.size();
    pid_t pid = 0;
    auto [after, error] = std::from_chars(digits, stop, pid);
    // The seven characters left are the dash and mkdtemp's six: in "orbit-replay-812-aB3xYz" the
    // id is 812 and "-aB3xYz" remains.
    if (error != std::errc() || pid <= 1 || after == digits || stop - after != 7 || *after != '-') continue;
    if (pid == getpid() || Running(pid)) continue;
    std::error_code ignored;
    std::filesystem::remove_all(it->path(), ignored);
  }
}

void ReplayScratch::Remove(const std::string& folder) {
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

std::vector<std::string> ReplayScratch::WorkerEnvironment(const std::string& folder) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    if (!std::string_view(*e).starts_with("TMPDIR=")) out.emplace_back(*e);
  }
  if (!folder.empty()) out.push_back("TMPDIR=" + folder);
  return out;
}

}  // namespace orbit::server
