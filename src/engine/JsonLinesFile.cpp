/*
 * Writes a JSON value as one line at the end of a file, opening and closing it around the write,
 * and logs a warning when either the open or the write fails.
 */
#include "engine/JsonLinesFile.h"

#include "engine/Json.h"
#include "engine/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool JsonLinesFile::Append(const nlohmann::json& line) const {
  // The newline joins the text here so that the single write carries both.
  std::string text = JsonWrite(line) + "\n";
  int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    LogWarning("jsonl open failed " + path_ + " (" + std::strerror(errno) + ")");
    return false;
  }
  // One write call with O_APPEND keeps each line whole.
  ssize_t written = ::write(fd, text.data(), text.size());
  // Saved at once, because close may overwrite errno before the warning reads it.
  int writeErrno = errno;
  ::close(fd);
  // A short write counts as a failure too, though part of the line may already be in the file.
  if (written != static_cast<ssize_t>(text.size())) {
    LogWarning("jsonl write failed " + path_ + " (" + std::strerror(writeErrno) + ")");
    return false;
  }
  return true;
}

}  // namespace engine
