#pragma once
// One line per event through SDL_Log, in the "label value" style.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);

// For a line that can come every frame (a bad value met in a frame step): at most one line
// an interval (a second unless told) per throttle, in real time. The first line of a burst
// is written at once; the ones held back are counted, and the next line written says how
// many. One throttle per call site: `static LogThrottle throttle; throttle.Error(...)`.
class LogThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  explicit LogThrottle(Clock::duration interval = std::chrono::seconds(1));
  ~LogThrottle();
  LogThrottle(const LogThrottle&) = delete;
  LogThrottle& operator=(const LogThrottle&) = delete;

  void Log(std::string_view line);
  void Warning(std::string_view line);
  void Error(std::string_view line);
  uint64_t heldBack() const { return heldBack_; }

  // Tests stand in their own clock for every throttle; none puts the real one back.
  static void SetClockForTests(Clock::time_point (*now)());
  // Every throttle forgets its last line and count (a LogCapture starts this way, so a test
  // sees the first line of its own fault whatever ran before it).
  static void ResetAll();

 private:
  void Emit(int priority, std::string_view line);

  Clock::duration interval_;
  LogThrottle* next_ = nullptr;  // every live throttle, for ResetAll
  LogThrottle* prev_ = nullptr;
  std::optional<Clock::time_point> last_;
  uint64_t heldBack_ = 0;
};

// Tests capture what was logged to check that a fault wrote exactly one line. A capture
// starts with every throttle reset.
struct LogCapture {
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  int Count() const;
  bool Contains(std::string_view text) const;
  std::string Text() const;
};

}  // namespace engine
