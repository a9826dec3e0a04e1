#include "engine/services/internal/JsonLinesFile.h"

#include "engine/services/Json.h"
#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool JsonLinesFile::Append(const nlohmann::json& line) const {
  std::string text = JsonWrite(line) + "\n";
  // Never through a planted link, never blocking on a FIFO.
  int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    LogWarning("jsonl open failed " + path_ + " (" + std::strerror(errno) + ")");
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    LogWarning("jsonl open failed " + path_ + " (not a regular file)");
    return false;
  }
  // A write can be short (disk full, file size limit); the rest is tried, and the error
  // that ends it is the one reported. A line that did not go down whole is cut off again,
  // so the file holds whole lines only.
  const off_t start = st.st_size;
  const char* p = text.data();
  size_t left = text.size();
  int error = 0;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (error != 0 && left < text.size()) (void)::ftruncate(fd, start);
  ::close(fd);
  if (error != 0) {
    LogWarning("jsonl write failed " + path_ + " (" + std::strerror(error) + ")");
    return false;
  }
  return true;
}

}  // namespace engine
