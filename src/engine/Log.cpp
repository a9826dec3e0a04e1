/*
 * Sends log lines to SDL and, while a LogCapture exists, also copies them into a buffer that tests
 * can search. The three log functions differ only in the priority they hand to Emit.
 */
#include "engine/Log.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace engine {
namespace {
// Null means no capture is running. Captures must not overlap, since they share this one pointer.
std::vector<std::string>* g_capture = nullptr;

// The copy is taken before SDL sees the line, so SDL's priority filter does not affect it. The
// "%.*s" format is needed because a string_view may lack a terminating zero, and it keeps a
// percent sign in the line from being read as a format.
void Emit(int priority, std::string_view line) {
  if (g_capture) g_capture->emplace_back(line);
  SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, static_cast<SDL_LogPriority>(priority), "%.*s",
                 static_cast<int>(line.size()), line.data());
}
}  // namespace

void Log(std::string_view line) { Emit(SDL_LOG_PRIORITY_INFO, line); }
void LogWarning(std::string_view line) { Emit(SDL_LOG_PRIORITY_WARN, line); }
void LogError(std::string_view line) { Emit(SDL_LOG_PRIORITY_ERROR, line); }

LogCapture::LogCapture() { g_capture = new std::vector<std::string>(); }
LogCapture::~LogCapture() {
  delete g_capture;
  g_capture = nullptr;
}
int LogCapture::Count() const { return g_capture ? static_cast<int>(g_capture->size()) : 0; }
// Looks within one line at a time, so text spanning two lines is not found.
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
