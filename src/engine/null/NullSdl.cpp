// The SDL2 calls the engine makes, for a build with no window, GL context, audio device or
// clipboard (the rank server's replays): each answers as SDL does when the subsystem failed
// to start, which the engine already handles. Log lines go to stderr as SDL's default
// output writes them; text conversion is glibc's iconv, which SDL wraps on Linux.
#include <SDL.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The one text SDL_GetError gives, whatever call failed; a literal, so the pointer stays valid and
// is not freed.
const char* const kNoDevice = "no window, GL or audio in the headless build";
// One threshold for all categories; at INFO, the VERBOSE and DEBUG lines are dropped until
// SDL_LogSetAllPriority lowers it.
SDL_LogPriority g_logPriority = SDL_LOG_PRIORITY_INFO;

const char* PriorityPrefix(SDL_LogPriority p) {
  switch (p) {
    case SDL_LOG_PRIORITY_VERBOSE: return "VERBOSE";
    case SDL_LOG_PRIORITY_DEBUG: return "DEBUG";
    case SDL_LOG_PRIORITY_INFO: return "INFO";
    case SDL_LOG_PRIORITY_WARN: return "WARN";
    case SDL_LOG_PRIORITY_ERROR: return "ERROR";
    case SDL_LOG_PRIORITY_CRITICAL: return "CRITICAL";
    default: return "INFO";
  }
}

}  // namespace

extern "C" {

void SDL_LogMessage(int category, SDL_LogPriority priority, const char* fmt, ...) {
  // SDL's priorities rise with severity, so a plain compare works: with the threshold at INFO,
  // DEBUG returns before any formatting is paid for, and WARN goes on.
  if (priority < g_logPriority) return;
  char line[4096];
  va_list args;
  va_start(args, fmt);
  // vsnprintf bounds the write and always terminates: a message of 5000 characters is cut to 4095.
  std::vsnprintf(line, sizeof line, fmt, args);
  va_end(args);
  std::fprintf(stderr, "%s: %s\n", PriorityPrefix(priority), line);
}
void SDL_LogSetAllPriority(SDL_LogPriority priority) { g_logPriority = priority; }
const char* SDL_GetError() { return kNoDevice; }
// Pairs with the strdup results below, which come from the same C heap.
void SDL_free(void* mem) { std::free(mem); }

int SDL_InitSubSystem(Uint32 flags) { return -1; }
void SDL_QuitSubSystem(Uint32 flags) {}
Uint32 SDL_WasInit(Uint32 flags) { return 0; }
const char* SDL_GetPlatform() { return "Linux"; }
const char* SDL_GetCurrentVideoDriver() { return nullptr; }
void SDL_DisableScreenSaver() {}
void SDL_EnableScreenSaver() {}

// The folder of the running binary, with its trailing slash, as SDL gives it on Linux.
char* SDL_GetBasePath() {
  char path[PATH_MAX];
  // readlink writes no terminator and returns the length, so the string is built from n; a failed
  // or empty read gives null.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return nullptr;
  std::string s(path, static_cast<size_t>(n));
  // Keeps everything up to the last slash: "/opt/game/bin" becomes "/opt/game/". With no slash,
  // npos + 1 wraps to 0 and the whole string goes.
  s.erase(s.find_last_of('/') + 1);
  return strdup(s.c_str());
}
char* SDL_GetPrefPath(const char* org, const char* app) { return nullptr; }
SDL_Locale* SDL_GetPreferredLocales() { return nullptr; }
// An empty heap string and not null: SDL's callers release the result with SDL_free.
char* SDL_GetClipboardText() { return strdup(""); }
int SDL_SetClipboardText(const char* text) { return -1; }
int SDL_OpenURL(const char* url) { return -1; }

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) { return nullptr; }
void SDL_DestroyWindow(SDL_Window* window) {}
Uint32 SDL_GetWindowFlags(SDL_Window* window) { return 0; }
// Zeros are written so that the caller never reads unset sizes; code that divides by a height must
// allow for 0.
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
  if (w) *w = 0;
  if (h) *h = 0;
}
void SDL_SetWindowSize(SDL_Window* window, int w, int h) {}
int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) { return -1; }
int SDL_GL_SetAttribute(SDL_GLattr attr, int value) { return -1; }
SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) { return nullptr; }
void SDL_GL_DeleteContext(SDL_GLContext context) {}
int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) { return -1; }
void SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) { SDL_GetWindowSize(window, w, h); }
int SDL_GL_GetSwapInterval() { return 0; }
int SDL_GL_SetSwapInterval(int interval) { return -1; }
void SDL_GL_SwapWindow(SDL_Window* window) {}

SDL_Surface* SDL_CreateRGBSurfaceWithFormatFrom(void* pixels, int width, int height, int depth, int pitch,
                                                Uint32 format) {
  // No surface is made, so the pixels stay wholly the caller's.
  return nullptr;
}
SDL_Surface* SDL_ConvertSurfaceFormat(SDL_Surface* src, Uint32 pixel_format, Uint32 flags) { return nullptr; }
void SDL_FreeSurface(SDL_Surface* surface) {}
int SDL_LockSurface(SDL_Surface* surface) { return -1; }
void SDL_UnlockSurface(SDL_Surface* surface) {}
SDL_RWops* SDL_RWFromConstMem(const void* mem, int size) { return nullptr; }
int SDL_RWclose(SDL_RWops* context) { return 0; }

SDL_iconv_t SDL_iconv_open(const char* tocode, const char* fromcode) {
  iconv_t cd = iconv_open(tocode, fromcode);
  // The cast keeps iconv's failure value of -1, which is also SDL's mark for a failed open, so
  // callers test for that and not for null.
  return reinterpret_cast<SDL_iconv_t>(cd);
}
int SDL_iconv_close(SDL_iconv_t cd) { return iconv_close(reinterpret_cast<iconv_t>(cd)); }
size_t SDL_iconv(SDL_iconv_t cd, const char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft) {
  // iconv moves the pointers and counts on itself, so a caller can resume after a partial
  // conversion. The const_cast only fits glibc's signature; the input bytes are not modified.
  const size_t r = iconv(reinterpret_cast<iconv_t>(cd), const_cast<char**>(inbuf), inbytesleft, outbuf, outbytesleft);
  if (r != static_cast<size_t>(-1)) return r;
  // errno is read straight after the call, before anything can overwrite it. E2BIG means that the
  // output is full, EILSEQ an invalid sequence, and EINVAL a sequence cut off at the end of the
  // input.
  switch (errno) {
    case E2BIG: return SDL_ICONV_E2BIG;
    case EILSEQ: return SDL_ICONV_EILSEQ;
    case EINVAL: return SDL_ICONV_EINVAL;
    default: return SDL_ICONV_ERROR;
  }
}

}  // extern "C"
