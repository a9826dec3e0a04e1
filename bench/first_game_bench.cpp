// Frame times of the first game, headless with drawing, the bot playing: started on the
// logo (which prepares the main scene's shaders and textures) or straight in the main scene.
// Usage: first_game_bench logo|direct [ASSETS_DIR]; prints one JSON line.
// bench/first_game_bench.sh runs both in fresh processes, side by side.
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameNotes.h"
#include "engine/core/Screen.h"
#include "engine/gfx/RenderStats.h"
#include "engine/render/Assets.h"
#include "engine/services/ServiceHost.h"
#include "play/GameManager.h"
#include "scenes/MainScene.h"
#include "scenes/SceneCatalog.h"

namespace {

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string variant = argc > 1 ? argv[1] : "logo";
  const std::string assets = std::filesystem::absolute(argc > 2 ? argv[2] : "assets").string();
  char pattern[] = "/tmp/first_game_bench.XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string data = pattern;

  engine::AppConfig config;
  config.headless = true;
  config.assetsDir = assets;
  engine::Assets::SetRoot(assets);
  engine::Application app(config);
  if (!app.Init()) return 1;
  nlohmann::json out;
  {
    engine::ServiceHost services(engine::ServiceHostDef{.assetsDir = assets, .dataDir = data, .openUrls = false});
    services.AttachTo(app.engine());
    orbit::LaunchOptions launch;
    launch.autoplay = true;
    launch.seed = 7;
    launch.hasSeed = true;
    launch.scene = variant == "direct" ? orbit::MainScene::kName : "";
    if (!orbit::SceneCatalog::Start(app, launch)) return 1;

    using Clock = std::chrono::steady_clock;
    engine::FrameNotes::SetEnabled(true);  // what each slow frame did goes into the report
    std::vector<std::string> notes;
    std::vector<double> game;  // the frames of the first game, after the scene's own load frame
    double loadMs = 0;
    bool inMain = false, played = false;
    for (int frame = 0; frame < 60 * 120; ++frame) {
      const auto start = Clock::now();
      app.engine().Frame(1.f / 60.f);
      glFinish();  // the software driver draws behind the call: count the frame's drawing in it
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      std::string did;
      for (const std::string& n : engine::FrameNotes::Current()) did += (did.empty() ? "" : "; ") + n;
      engine::FrameNotes::Clear();
      if (!inMain) {
        inMain = app.engine().activeSceneName() == orbit::MainScene::kName;
        if (inMain) loadMs = ms;
        continue;
      }
      game.push_back(ms);
      notes.push_back(did.substr(0, 120));
      if (std::getenv("FIRST_GAME_TRACE") && ms > 0) {
        // What the frame drew tells an effect's frames from a hitch.
        const engine::RenderStats& drawn = engine::RenderStats::Current();
        double screen = double(std::max(1, engine::Screen::width())) * std::max(1, engine::Screen::height());
        std::fprintf(stderr, "frame %zu: %.1f ms, %.2f screens, %d passes\n", game.size() - 1, ms, drawn.pixels / screen,
                     drawn.blits);
      }
      orbit::GameManager* gm = orbit::GameManager::Instance();
      const auto state = gm ? gm->GameState() : orbit::GameManager::State::MainScreen;
      played = played || state == orbit::GameManager::State::Playing;
      if (played && state == orbit::GameManager::State::Failed) break;
    }
    std::vector<std::pair<double, size_t>> slow;
    for (size_t i = 0; i < game.size(); ++i) slow.emplace_back(game[i], i);
    std::sort(slow.rbegin(), slow.rend());
    slow.resize(std::min<size_t>(slow.size(), 8));
    out["slowest"] = nlohmann::json::array();
    for (auto& [ms, i] : slow) out["slowest"].push_back({{"frame", i}, {"ms", ms}, {"notes", notes[i]}});
    const double worst = game.empty() ? 0 : *std::max_element(game.begin(), game.end());
    const double median = Median(game);
    out.update({{"variant", variant},       {"frames", game.size()},  {"scene_load_ms", loadMs},
           {"median_ms", median},      {"worst_ms", worst},      {"worst_over_median", median > 0 ? worst / median : 0},
           {"worst_frame", game.empty() ? -1 : std::max_element(game.begin(), game.end()) - game.begin()}});
    app.Shutdown();
  }
  std::filesystem::remove_all(data);
  std::printf("%s\n", out.dump().c_str());
  return 0;
}
