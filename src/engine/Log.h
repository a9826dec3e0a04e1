#pragma once
// One line per event through SDL_Log, in the "label value" style.
#include <string>
#include <string_view>

namespace engine {

void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);

// Tests capture what was logged to check that a fault wrote exactly one line.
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
