#pragma once
// The frame loop around the engine: SDL start-up, the window (or none), frame pacing,
// background and minimise handling, the last frame's screenshot and the exit report.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Engine.h"
#include "engine/app/FrameTimeHistogram.h"

namespace engine {

class Window;

struct AppConfig {
  std::string title = "Orbit Leap";
  bool headless = false;   // offscreen video, dummy audio
  bool noRender = false;   // no window or GL at all; frames still run
  int frames = -1;         // stop after this many frames; -1 runs until quit
  float fixedDt = 0;       // > 0: every frame advances exactly this much
  int windowWidth = 450;
  int windowHeight = 800;
  std::string screenshot;  // written at the end of the last frame
  bool report = false;     // one JSON line on stdout at exit
  std::string assetsDir;
  std::string frameLog;    // one line per frame: its number, time and what it did
};

class Application {
 public:
  explicit Application(AppConfig config);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // False (one log line) when SDL cannot start; a missing window only drops pictures.
  bool Init();
  // In the browser Run hands the frames to the page and never comes back (MainLoop).
  int Run();
  // Destroys the scene's objects now, while the services they use still exist.
  void Shutdown();
  void RequestQuit() { quit_ = true; }

  Engine& engine() { return *engine_; }
  Window* window() const { return window_.get(); }
  const AppConfig& config() const { return config_; }

  // Orderly shutdown and going to the background both run these (saving the store).
  void OnSuspend(std::function<void()> hook) { suspendHooks_.push_back(std::move(hook)); }
  // Polled once a frame; true ends the loop (a quit asked for by the game).
  void QuitWhen(std::function<bool()> pred) { quitChecks_.push_back(std::move(pred)); }
  // Adds fields to the exit report.
  void AddReport(std::function<void(nlohmann::json&)> fill) { reportFillers_.push_back(std::move(fill)); }

  // Frame-time percentile in milliseconds over the frames run so far, good to 1%.
  double FrameTimePercentile(double p) const;
  int64_t framesRun() const { return framesRun_; }

 private:
  void PumpEvents();
  // One pass of the frame loop; false when the loop ends (quit, or the last frame of --frames).
  bool Step();
  // After the loop: the store saved, the report printed.
  void Finish();
  void Suspend();
  // Going to the background or coming back, told to the scene once per change.
  void SetPaused(bool paused);
  void PrintReport() const;
  void OpenFrameLog();
  void WriteFrameLog(float ms);

  AppConfig config_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Window> window_;
  std::vector<std::function<void()>> suspendHooks_;
  std::vector<std::function<bool()>> quitChecks_;
  std::vector<std::function<void(nlohmann::json&)>> reportFillers_;
  FrameTimeHistogram frameMs_;
  int64_t framesRun_ = 0;
  std::chrono::steady_clock::time_point lastFrame_{};
  bool quit_ = false;
  bool quitAsked_ = false;  // by a quit check (the player's quit), not the frame count or the window
  bool paused_ = false;
  bool sdlStarted_ = false;
  std::FILE* frameLog_ = nullptr;
  std::string frameLine_;
};

}  // namespace engine
