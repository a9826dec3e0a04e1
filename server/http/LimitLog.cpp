/*
 * Prints a line to stderr for a limit and address pair not yet remembered; the mutex covers the
 * set, not the printing.
 */
#include "LimitLog.h"

#include <cstdio>

namespace orbit::server {

void LimitLog::Hit(std::string_view limit, const std::string& address, std::string_view detail) {
  std::string key = std::string(limit) + " " + address;
  {
    std::lock_guard lock(mutex_);
    // Clearing before the insert keeps the set at 10000 keys or fewer.
    if (logged_.size() >= MAX_REMEMBERED) logged_.clear();
    if (!logged_.insert(key).second) return;
  }
  std::string line = "limit " + key.substr(0, limit.size()) + " hit by " + address + ": " + std::string(detail) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace orbit::server
