/*
 * Hosts the Engine in a process: starts SDL, opens the window, sorts system events into input,
 * pause and quit, and runs one engine frame per step. Init has to succeed before Run, because Step
 * uses engine_ without a check. Run gives Step and Finish to MainLoop; a Step polls events, looks
 * for a reason to quit, picks the frame's time, runs the frame and logs it. Polled events wait in
 * a list until the engine calls the pump that Init set. A missing window is allowed, so window_ is
 * tested wherever it is used.
 */
#include "engine/app/Application.h"

#include <SDL.h>

#include <algorithm>
#include <sys/resource.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/app/MainLoop.h"
#include "engine/core/FrameNotes.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/Screen.h"
#include "engine/core/Tilt.h"
#include "engine/gfx/RenderStats.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/Texture.h"
#include "engine/core/Time.h"
#include "engine/gfx/Window.h"
#include "engine/gfx/UiFont.h"

namespace engine {
namespace {
constexpr float kMaxFrameTime = 0.1f;  // a stall never teleports what moves
// The shortest a frame may be, about 16.7 ms, when neither vsync nor the host paces the loop.
constexpr float kFrameCap = 1.f / 60.f;
// Filled by PumpEvents and emptied by the pump set in Init. No frame runs during a pause, so
// events gather here and reach Input in the first frame after it.
std::vector<SDL_Event> g_frameEvents;
}  // namespace

Application::Application(AppConfig config) : config_(std::move(config)) {}

// Also runs when Init failed or was not called, so engine_ and window_ may be empty and SDL_Quit
// depends on sdlStarted_. It comes last because the window belongs to SDL.
Application::~Application() {
  if (frameLog_) std::fclose(frameLog_);
  FrameNotes::SetEnabled(false);
  Shutdown();  // objects go before the window and its GL context
  window_.reset();
  Tilt::Shutdown();
  if (sdlStarted_) SDL_Quit();
}

bool Application::Init() {
  // Past the file size limit a write fails with EFBIG instead of killing the process: the
  // store and the logs report it as any other write error and the game goes on.
  std::signal(SIGXFSZ, SIG_IGN);
#ifdef __GLIBC__
  // Image-sized blocks (decoded pictures, the software GL's textures) get their own mappings,
  // handed back when freed. glibc otherwise raises this threshold after the first large free
  // and serves later ones from the heap, which keeps the freed space resident.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  // SDL picks its drivers while it starts, so these hints have to be set before SDL_Init.
  if (config_.headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  Uint32 flags = SDL_INIT_EVENTS | SDL_INIT_TIMER;
  if (!config_.noRender) flags |= SDL_INIT_VIDEO;
  if (SDL_Init(flags) != 0) {
    LogError(std::string("sdl: cannot start: ") + SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  engine_ = std::make_unique<Engine>();
  // Gives Screen an area even when no window follows; with a window the real size in pixels
  // replaces it below.
  Screen::SetSize(config_.windowWidth, config_.windowHeight, 1.f);
  if (!config_.noRender) {
    WindowDef def;
    def.title = config_.title;
    def.width = config_.windowWidth;
    def.height = config_.windowHeight;
    window_ = Window::Create(def);
    if (window_) {
      RenderSystem::Get().Attach(window_.get(), config_.assetsDir);
      // The last argument is pixels per point: a window 450 points wide with 900 pixels gives 2.
      // The test keeps a width of 0 from being divided by.
      Screen::SetSize(window_->DrawableWidth(), window_->DrawableHeight(),
                      window_->PointWidth() > 0 ? float(window_->DrawableWidth()) / float(window_->PointWidth()) : 1.f);
    } else {
      LogWarning("window: none, running without pictures");
    }
  }
  // Input changes only when the engine calls this, at its own place in the frame, and not while
  // SDL is being polled.
  engine_->SetEventPump([] {
    for (const SDL_Event& e : g_frameEvents) Input::HandleEvent(e);
    g_frameEvents.clear();
  });
  return true;
}

// May run many times in one process, on losing focus, on hiding and again from Finish, so a hook
// has to bear being repeated.
void Application::Suspend() {
  for (auto& hook : suspendHooks_) hook();
}

void Application::SetPaused(bool paused) {
  // Hiding a window can send both MINIMIZED and HIDDEN; only the first of them reaches the engine
  // as a pause.
  if (paused == paused_) return;
  paused_ = paused;
  engine_->ApplicationPaused(paused);
}

void Application::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        Suspend();
        SetPaused(true);
        g_frameEvents.push_back(e);  // input lets go of every touch
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
      case SDL_WINDOWEVENT:
        // A browser tab going out of sight arrives as HIDDEN.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
          Suspend();
          SetPaused(true);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
          SetPaused(false);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Losing focus runs the hooks without pausing, so the game goes on in a window that
          // merely lies behind another.
          Suspend();  // a phone may never tell us more before it kills the app
          g_frameEvents.push_back(e);
        }
        break;
      case SDL_KEYDOWN:
        // A held key sends repeats, which would flip the window back and forth; only the first
        // press counts.
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat && window_) window_->SetFullscreen(!window_->IsFullscreen());
        g_frameEvents.push_back(e);
        break;
      default:
        g_frameEvents.push_back(e);
        break;
    }
  }
}

void Application::OpenFrameLog() {
  // A log that is already open is kept, since opening it again with "w" would empty it.
  if (config_.frameLog.empty() || frameLog_) return;
  frameLog_ = std::fopen(config_.frameLog.c_str(), "w");
  if (!frameLog_) {
    LogError("frame-log cannot-open " + config_.frameLog);
    return;
  }
  std::fputs("# frame ms screens-drawn peak-rss-mb notes\n", frameLog_);
  // Switched on only once the file is open: WriteFrameLog is what clears the notes, and without a
  // file it returns before doing so.
  FrameNotes::SetEnabled(true);
}

// "120 3.412 2.31 150.2 texture bg/bg_2.png 720x1280; glyph x14": repeated notes are counted.
void Application::WriteFrameLog(float ms) {
  if (!frameLog_) return;
  const RenderStats& stats = RenderStats::Current();
  double screen = double(Screen::width()) * double(Screen::height());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  char head[96];
  // Step has already counted this frame, so the first line is number 1. On a 720x1280 screen,
  // 921600 pixels, a frame that drew 1843200 shows 2.00. ru_maxrss is in kilobytes on Linux, hence
  // the 1024.
  std::snprintf(head, sizeof head, "%lld %.3f %.2f %.1f", static_cast<long long>(framesRun_), double(ms),
                window_ && screen > 0 ? stats.pixels / screen : 0.0, double(usage.ru_maxrss) / 1024.0);
  frameLine_ = head;
  const auto& notes = FrameNotes::Current();
  // Only neighbours are merged: the notes a, a, b, a come out as "a x2; b; a".
  for (size_t i = 0; i < notes.size();) {
    size_t same = i + 1;
    while (same < notes.size() && notes[same] == notes[i]) ++same;
    frameLine_ += i == 0 ? " " : "; ";
    frameLine_ += notes[i];
    if (same - i > 1) frameLine_ += " x" + std::to_string(same - i);
    i = same;
  }
  frameLine_ += '\n';
  std::fputs(frameLine_.c_str(), frameLog_);
  FrameNotes::Clear();
}

int Application::Run() {
  OpenFrameLog();
  // Set right before the loop, so loading time does not count into the first frame.
  lastFrame_ = std::chrono::steady_clock::now();
  MainLoop::Run([this] { return Step(); }, [this] { Finish(); }, config_.fixedDt > 0);
  return 0;
}

// Returns false to end the loop, on a quit or after the last of config_.frames. A paused step
// returns true without counting as a frame.
bool Application::Step() {
  using Clock = std::chrono::steady_clock;
  PumpEvents();
  // Every check is asked, even after one said yes. quitAsked_ sets a quit from the game apart from
  // SDL_QUIT, and Finish calls PlayerQuit only for the former.
  for (auto& check : quitChecks_)
    if (check()) quit_ = quitAsked_ = true;
  if (quit_) return false;
  if (paused_) {
    // Minimised or in the background: let no game time pass.
    MainLoop::Idle();
    // Keeps moving during the pause, so the first frame back is not charged with the time away.
    lastFrame_ = Clock::now();
    return true;
  }
  auto start = Clock::now();
  // A fixed step ignores the clock, which lets a seeded run repeat. Otherwise a stall of 2 s
  // counts as 0.1 s.
  float dt = config_.fixedDt > 0
                 ? config_.fixedDt
                 : Time::OnFrameGrid(std::min(kMaxFrameTime, std::chrono::duration<float>(start - lastFrame_).count()));
  lastFrame_ = start;
  // framesRun_ holds the finished frames, so with a limit of 3 it is 2 here when the last one
  // begins. A limit of 0 means none.
  bool lastFrame = config_.frames > 0 && framesRun_ + 1 >= config_.frames;
  if (lastFrame && !config_.screenshot.empty()) {
    // Asked for before Frame, since no later frame could serve the request.
    if (window_) RenderSystem::Get().CaptureToFile(config_.screenshot);
    else LogWarning("screenshot: no window, nothing to capture");
  }
  engine_->Frame(dt);
  ++framesRun_;
  auto end = Clock::now();
  float ms = std::chrono::duration<float, std::milli>(end - start).count();
  frameMs_.Add(ms);
  WriteFrameLog(ms);
  if (framesRun_ == 1) MainLoop::FirstFrameShown();
  if (lastFrame) return false;
  bool paced = (window_ && window_->VsyncActive() && !config_.headless) || MainLoop::PacedByHost();
  // Headless, fixed-step and undrawn runs go as fast as they can; only a real-time window without
  // vsync is held back here.
  if (!paced && !config_.headless && config_.fixedDt <= 0 && !config_.noRender) {
    float spent = std::chrono::duration<float>(Clock::now() - start).count();
    // SDL_Delay takes whole milliseconds: after 6 ms of work 10.67 are left and it sleeps for 10.
    if (spent < kFrameCap) SDL_Delay(static_cast<Uint32>((kFrameCap - spent) * 1000.f));
  }
  return true;
}

void Application::Finish() {
  // The hooks go first, so whatever they store is in place before the report's fillers run.
  Suspend();
  if (config_.report) PrintReport();
  if (quitAsked_) MainLoop::PlayerQuit();
}

void Application::Shutdown() {
  engine_.reset();
  UiFont::Release();  // its glyph textures go while the GL context is still here
}

double Application::FrameTimePercentile(double p) const { return frameMs_.Percentile(p); }

void Application::PrintReport() const {
  nlohmann::json j;
  j["frames"] = framesRun_;
  j["frame_ms_p50"] = FrameTimePercentile(50);
  j["frame_ms_p95"] = FrameTimePercentile(95);
  j["frame_ms_p99"] = FrameTimePercentile(99);
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) j["rss_mb"] = std::round(double(usage.ru_maxrss) / 1024.0 * 10) / 10;
  constexpr double kMb = 1024.0 * 1024.0;
  auto mb = [&](size_t bytes) { return std::round(double(bytes) / kMb * 100) / 100; };
  j["render_targets"] = RenderTarget::LiveCount();
  j["render_target_mb"] = mb(RenderTarget::LiveBytes());
  // Render targets are counted among the textures, so they are taken off here: 10 live textures
  // with 2 targets report 8.
  j["textures"] = Texture::LiveCount() - RenderTarget::LiveCount();
  j["texture_mb"] = mb(Texture::LiveBytes() - RenderTarget::LiveBytes());
  // Runs after the engine's own keys are set, so a filler that uses one of those names replaces
  // its value.
  for (auto& fill : reportFillers_) fill(j);
  // dump() without an indent puts the object on a single line, and the flush gets it out at once
  // when stdout is a pipe or a file.
  std::printf("%s\n", j.dump().c_str());
  std::fflush(stdout);
}

}  // namespace engine
