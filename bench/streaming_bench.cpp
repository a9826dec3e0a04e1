// The endless field played by the pilot over the shipped level: the cost of a frame that
// lays out a piece (a new piece, its circles and spikes out of the pools) against the
// median frame, drawn headless as the game runs (llvmpipe), and without drawing, where only
// the scene's logic is left to compare with. Counters: median and layout frame times in
// microseconds, layout_median / median and layout_p90 / median; the target is at most 1.5.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/render/Assets.h"
#include "engine/core/Engine.h"
#include "engine/app/Harness.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/Screen.h"
#include "engine/services/ServiceHost.h"
#include "engine/gfx/Window.h"
#include "level/LevelLoader.h"
#include "level/LevelPieceController.h"
#include "play/ArrowController.h"
#include "play/Pilot.h"
#include "scenes/MainScene.h"

namespace {

std::string AssetsDir() {
  const char* root = std::getenv("ORBIT_ASSETS");
  return std::filesystem::absolute(root ? root : "assets").string();
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// Reads one pixel before the swap, so llvmpipe has finished the frame it is timed on.
struct Probe : engine::EngineSystem {
  engine::Window* window = nullptr;
  void EndOfFrame() override { benchmark::DoNotOptimize(window->Screen().ReadPixel(1, 1)); }
};

void PlayAndTime(benchmark::State& state, engine::Window* window) {
  std::string pattern = (std::filesystem::temp_directory_path() / "orbit-bench-XXXXXX").string();
  std::string data = mkdtemp(pattern.data()) ? pattern : std::string();
  std::string assets = AssetsDir();
  engine::Assets::SetRoot(assets);
  std::vector<double> all;
  std::vector<double> layout;
  {
    engine::ServiceHost services(engine::ServiceHostDef{.assetsDir = assets, .dataDir = data, .openUrls = false});
    engine::Harness h;
    services.AttachTo(h.engine());
    Probe probe;
    if (window) {
      engine::RenderSystem::Get().Attach(window, assets);
      probe.window = window;
      h.engine().AddSystem(&probe);
    }
    orbit::MainSceneObjects scene;
    h.engine().RegisterScene(orbit::MainScene::kName, [&](engine::Engine& e) {
      scene = orbit::MainScene::BuildGame(e);
      scene.level->SetShuffleSeed(7);
    });
    h.LoadScene(orbit::MainScene::kName);
    orbit::Pilot pilot;
    const engine::Vector2 tap{static_cast<float>(engine::Screen::width()) / 2,
                              static_cast<float>(engine::Screen::height()) / 2};
    float highest = -1e9f;
    auto frame = [&](bool timed) {
      auto t0 = std::chrono::steady_clock::now();
      h.Step(1.f / 60.f);
      double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      const auto& live = scene.level->loadedLevelPieces;
      float top = live.empty() || !live.back() ? highest : live.back()->transform().position().y;
      bool laidOut = top > highest;
      highest = std::max(highest, top);
      if (timed) {
        all.push_back(us);
        if (laidOut) layout.push_back(us);
      }
      if (pilot.ShouldTap(*scene.arrow)) h.Tap(tap);
    };
    for (int i = 0; i < 600; ++i) frame(false);  // warm: a few pieces climbed
    for (auto _ : state) {
      frame(true);
      if (scene.arrow->ArrowState() == orbit::ArrowController::State::DEAD) {
        state.SkipWithError("the plane crashed");
        break;
      }
    }
    if (window) h.engine().RemoveSystem(&probe);
  }
  std::error_code ec;
  if (!data.empty()) std::filesystem::remove_all(data, ec);
  double median = Percentile(all, 0.5);
  state.counters["median_us"] = median;
  state.counters["layout_frames"] = static_cast<double>(layout.size());
  state.counters["layout_median_us"] = Percentile(layout, 0.5);
  state.counters["layout_p90_us"] = Percentile(layout, 0.9);
  state.counters["layout_max_us"] = Percentile(layout, 1.0);
  state.counters["layout_median_ratio"] = median > 0 ? Percentile(layout, 0.5) / median : 0;
  state.counters["layout_p90_ratio"] = median > 0 ? Percentile(layout, 0.9) / median : 0;
}
void BM_StreamingFrames(benchmark::State& state) { PlayAndTime(state, nullptr); }
BENCHMARK(BM_StreamingFrames)->Iterations(6000)->Unit(benchmark::kMicrosecond);

void BM_StreamingDrawnFrames(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    engine::WindowDef def;
    def.width = 450;
    def.height = 800;
    def.hidden = true;
    def.vsync = false;
    def.highDpi = false;
    auto window = engine::Window::Create(def);
    if (window) PlayAndTime(state, window.get());
    else state.SkipWithError("no window");
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_StreamingDrawnFrames)->Iterations(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
