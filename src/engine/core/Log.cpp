/*
 * Every line ends up in the file-local Emit, which copies it into the active capture, if there is
 * one, and then hands it to SDL. A throttle does its time check first, so a line it holds back
 * reaches neither place. Live throttles form a doubly linked list that ResetAll walks. The list
 * head, the capture and the test clock are plain globals with no locking.
 */
#include "engine/core/Log.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace engine {
namespace {
std::vector<std::string>* g_capture = nullptr;
LogThrottle::Clock::time_point (*g_throttleClock)() = nullptr;
LogThrottle* g_throttles = nullptr;  // plain pointers: throttles at namespace scope die in any order

void Emit(int priority, std::string_view line) {
  if (g_capture) g_capture->emplace_back(line);
  // The precision bounds the read, since a string_view need not end in a zero, and a % inside the
  // line is not taken as a format.
  SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, static_cast<SDL_LogPriority>(priority), "%.*s",
                 static_cast<int>(line.size()), line.data());
}
}  // namespace

void Log(std::string_view line) { Emit(SDL_LOG_PRIORITY_INFO, line); }
void LogWarning(std::string_view line) { Emit(SDL_LOG_PRIORITY_WARN, line); }
void LogError(std::string_view line) { Emit(SDL_LOG_PRIORITY_ERROR, line); }

LogThrottle::LogThrottle(Clock::duration interval) : interval_(interval), next_(g_throttles) {
  if (next_) next_->prev_ = this;
  g_throttles = this;
}

LogThrottle::~LogThrottle() {
  // A throttle without a predecessor is the list head, so removing it moves g_throttles on.
  if (prev_) prev_->next_ = next_;
  else g_throttles = next_;
  if (next_) next_->prev_ = prev_;
}

void LogThrottle::ResetAll() {
  for (LogThrottle* t = g_throttles; t; t = t->next_) {
    t->last_.reset();
    t->heldBack_ = 0;
  }
}

void LogThrottle::SetClockForTests(Clock::time_point (*now)()) { g_throttleClock = now; }

void LogThrottle::Emit(int priority, std::string_view line) {
  Clock::time_point now = g_throttleClock ? g_throttleClock() : Clock::now();
  // With a one-second interval, lines at 0, 0.4 and 1.0 s give a write, a held-back line and a
  // write ending in "(and 1 more like it held back)". Held-back lines leave last_ alone, so a
  // steady stream still gets through once per interval.
  if (last_ && now - *last_ < interval_) {
    ++heldBack_;
    return;
  }
  last_ = now;
  if (heldBack_ == 0) {
    engine::Emit(priority, line);
    return;
  }
  std::string text(line);
  text += " (and " + std::to_string(heldBack_) + " more like it held back)";
  heldBack_ = 0;
  engine::Emit(priority, text);
}

void LogThrottle::Log(std::string_view line) { Emit(SDL_LOG_PRIORITY_INFO, line); }
void LogThrottle::Warning(std::string_view line) { Emit(SDL_LOG_PRIORITY_WARN, line); }
void LogThrottle::Error(std::string_view line) { Emit(SDL_LOG_PRIORITY_ERROR, line); }

LogCapture::LogCapture() {
  g_capture = new std::vector<std::string>();
  LogThrottle::ResetAll();
}
LogCapture::~LogCapture() {
  delete g_capture;
  g_capture = nullptr;
}
int LogCapture::Count() const { return g_capture ? static_cast<int>(g_capture->size()) : 0; }
bool LogCapture::Contains(std::string_view text) const {
  if (!g_capture) return false;
  for (auto& l : *g_capture)
    if (l.find(text) != std::string::npos) return true;
  return false;
}
std::string LogCapture::Text() const {
  std::string out;
  if (g_capture)
    for (auto& l : *g_capture) out += l + "\n";
  return out;
}

}  // namespace engine
