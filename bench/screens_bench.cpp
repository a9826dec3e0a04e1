// The main scene drawn headless at 720x1280 with its screens: the first game's HUD, prompt
// and top buttons over the field, through each colour effect (0 Normal ... 4 Pencle), and
// with the game-over panel up; -1 takes the effect component off, which shows what the
// copy pass of Normal costs. Compare frame_median_us across the arguments.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/render/Assets.h"
#include "engine/core/Engine.h"
#include "engine/app/Harness.h"
#include "engine/render/RenderSystem.h"
#include "engine/gfx/Window.h"
#include "scenes/MainScene.h"
#include "screens/BaseEffect.h"
#include "screens/EffectController.h"
#include "screens/UIController.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr int kNoEffect = -1;
constexpr int kGameOver = 5;

std::string AssetsDir() {
  const char* root = std::getenv("ORBIT_ASSETS");
  if (root && *root) return root;
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string();
}

void BM_MainSceneDrawnFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    engine::WindowDef def;
    def.width = kWidth;
    def.height = kHeight;
    def.hidden = true;
    def.vsync = false;
    def.highDpi = false;
    auto window = engine::Window::Create(def);
    if (!window) {
      state.SkipWithError("no window");
      return;
    }
    engine::Assets::SetRoot(AssetsDir());
    engine::Harness h{kWidth, kHeight};
    engine::RenderSystem::Get().Attach(window.get(), AssetsDir());
    orbit::MainSceneObjects scene;
    h.engine().RegisterScene(orbit::MainScene::kName, [&](engine::Engine& e) { scene = orbit::MainScene::Populate(e); });
    h.LoadScene(orbit::MainScene::kName);
    h.RunFrames(10);
    const int arg = static_cast<int>(state.range(0));
    orbit::EffectController* fx = orbit::EffectController::Instance();
    if (arg == kGameOver) orbit::UIController::Instance()->ShowGameFinishedScreen();
    else if (arg == kNoEffect && fx) h.engine().Destroy(fx->effect.Get());
    else if (fx) fx->ChangeEffect(static_cast<orbit::EffectController::EffectType>(arg));
    h.RunFrames(60);  // the panel's entrance and the count-up are over
    std::vector<double> frameMicros;
    frameMicros.reserve(1 << 16);
    for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      h.Step(1 / 60.f);
      frameMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (!frameMicros.empty()) {
      auto mid = frameMicros.begin() + long(frameMicros.size() / 2);
      std::nth_element(frameMicros.begin(), mid, frameMicros.end());
      state.counters["frame_median_us"] = *mid;
    }
    state.counters["draw_calls"] = engine::RenderSystem::Get().lastDrawCalls;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_MainSceneDrawnFrame)->DenseRange(kNoEffect, kGameOver)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
