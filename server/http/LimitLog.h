#pragma once

// One log line per limit and address the first time that address hits it, so a flood of
// refusals costs the log nothing. The memory of who was logged is bounded: past
// MAX_REMEMBERED it starts afresh.
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

namespace orbit::server {

class LimitLog {
 public:
  static constexpr std::size_t MAX_REMEMBERED = 10000;

  // Writes "limit LIMIT hit by ADDRESS: detail" unless this address hit this limit before.
  void Hit(std::string_view limit, const std::string& address, std::string_view detail);

 private:
  std::mutex mutex_;
  std::unordered_set<std::string> logged_;
};

}  // namespace orbit::server
