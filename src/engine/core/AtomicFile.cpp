#include "engine/core/AtomicFile.h"

#include "engine/core/PlatformStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace engine {
namespace {

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool WriteAll(int fd, std::string_view content) {
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

void SyncFolder(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename itself succeeded; durability of the entry is best effort
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool AtomicFile::Write(const std::string& path, std::string_view content, std::string& error,
                       const BeforeRenameHook& hook) {
  std::string tmp = path + ".tmp";
  // Created new and never through a link: a link planted at the temporary name must not
  // make us write where it points. What stands there (a crash's leftover, a planted link)
  // is removed first; unlink takes the name away, never the file a link points to.
  constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(tmp.c_str(), kCreate, 0644);
  if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), kCreate, 0644);
  if (fd < 0) {
    error = ErrnoText("open");
    return false;
  }
  bool ok = WriteAll(fd, content);
  if (!ok) error = ErrnoText("write");
  if (ok && ::fsync(fd) != 0) {
    error = ErrnoText("fsync");
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = ErrnoText("close");
    ok = false;
  }
  if (ok && hook && !hook()) {
    error = "interrupted before rename";
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    error = ErrnoText("rename");
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(path);
  PlatformStorage::WriteFinished();
  return true;
}

std::string AtomicFile::KeepAside(const std::string& path, std::string& error) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string base = path + ".corrupt-" + stamp;
  std::string target;
  // Never replace an earlier kept copy.
  for (int n = 0; n < 1000 && target.empty(); ++n) {
    std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) target = candidate;
  }
  if (target.empty()) {
    error = "no free name for " + base;
    return {};
  }
  if (::rename(path.c_str(), target.c_str()) != 0) {
    error = ErrnoText("rename");
    return {};
  }
  SyncFolder(path);
  PlatformStorage::WriteFinished();
  return target;
}

bool AtomicFile::Read(const std::string& path, std::string& content, std::string& error,
                      bool& missing, uint64_t maxBytes) {
  content.clear();
  missing = false;
  // O_NONBLOCK: a FIFO in place of the file would block the open for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    missing = errno == ENOENT;
    error = ErrnoText("open");
    return false;
  }
  // Only plain files: a FIFO, a device or a folder is unreadable for us, whatever it holds.
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = ErrnoText("fstat");
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return false;
  }
  if (maxBytes > 0 && static_cast<uint64_t>(st.st_size) > maxBytes) {
    error = "larger than " + std::to_string(maxBytes) + " bytes";
    ::close(fd);
    return false;
  }
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrnoText("read");
      ::close(fd);
      return false;
    }
    content.append(buffer, static_cast<size_t>(n));
    if (maxBytes > 0 && content.size() > maxBytes) {  // grew while we read
      error = "larger than " + std::to_string(maxBytes) + " bytes";
      content.clear();
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

}  // namespace engine
