// The real game's frame against the bare SDL2+GLES2 loop (frames/BareGlesLoop.h) at the same
// window size, in one process and one GL context, taking turns frame by frame so both see the
// same machine load. The main scene is played by the bot for a fixed seeded stretch (riding,
// flying, level pieces streaming in, a crash, the revive offer, game over and the next game);
// every game frame is finished by reading one pixel back before the swap, as the bare loop does.
// Reports p50/p95/p99 of both and their ratios, and the overdraw: pixels the renderer covered
// per frame divided by the screen's pixels, per layer, over all frames and over frames in play.
// bench/real_scene_bench.sh runs it on all cores and on two, and measures memory.
//
//   real_scene_bench --assets DIR [--frames N] [--window WxH] [--seed N] [--mode both|game|bare]
//                    [--data-dir DIR] [--capture-dir DIR --capture-every K]
// --mode bare runs only the bare loop in a plain SDL window (the memory floor); --capture-dir
// saves every K-th game frame as PNG, for comparing pictures before and after a change.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/gfx/RenderStats.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/Window.h"
#include "engine/render/Assets.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/ServiceHost.h"
#include "engine/services/ads/HouseAdverts.h"
#include "frames/BareGlesLoop.h"
#include "play/GameManager.h"
#include "scenes/SceneCatalog.h"
#include "vrellib/Helper.h"

namespace {

// Overdraw layers; the image passes and the UI use the render system's own groups.
enum Layer { kOther, kBackgrounds, kWalls, kCircles, kPlane, kTrail, kParticles, kLayerCount };
const char* const kLayerNames[kLayerCount] = {"other", "backgrounds", "walls", "circles_spikes",
                                              "plane", "trail", "particles"};

int LayerOf(const engine::Renderer& r) {
  std::string_view type = r.TypeName();
  if (type == "SpriteTrailRenderer") return kTrail;
  if (type == "CrossFadeRenderer") return kBackgrounds;
  if (type == "ParticleSystem") return kParticles;
  if (type == "LineRenderer") return kCircles;  // the circles' fading rims
  if (const auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(&r); sprite && sprite->sprite.texture) {
    const std::string& name = sprite->sprite.texture->Name();
    if (name.find("/bg/") != std::string::npos) return kBackgrounds;
    if (name.find("wall") != std::string::npos) return kWalls;
    if (name.find("circle") != std::string::npos || name.find("spike") != std::string::npos) return kCircles;
    if (name.find("/hero/") != std::string::npos) return kPlane;
  }
  return kOther;
}

struct Probe : engine::EngineSystem {
  engine::Window* window = nullptr;
  uint8_t last = 0;
  void EndOfFrame() override {
    if (!window) return;
    auto& screen = window->Screen();
    last = screen.ReadPixel(screen.Width() / 2, screen.Height() / 2)[0];
  }
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t rank = size_t(std::ceil(p / 100.0 * double(v.size())));
  return v[std::min(v.size() - 1, rank > 0 ? rank - 1 : 0)];
}

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

nlohmann::json Times(const std::vector<double>& ms) {
  return {{"p50", Percentile(ms, 50)}, {"p95", Percentile(ms, 95)}, {"p99", Percentile(ms, 99)},
          {"max", Percentile(ms, 100)}};
}

struct Options {
  std::string assets = "assets", dataDir, mode = "both", captureDir;
  int frames = 3600, width = 450, height = 800, captureEvery = 0;
  uint32_t seed = 7;
};

// The floor for memory: a plain SDL window with a GLES2 context running the bare loop.
int RunBare(const Options& o) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, o.width, o.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) return 1;
  SDL_GL_SetSwapInterval(0);
  std::vector<double> ms;
  {
    bench::BareGlesLoop loop;
    if (!loop.Init(window, o.width, o.height)) return 1;
    for (int i = 0; i < o.frames; ++i) {
      auto start = std::chrono::steady_clock::now();
      loop.Frame();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  nlohmann::json j{{"mode", "bare"}, {"frames", o.frames}, {"window", std::to_string(o.width) + "x" + std::to_string(o.height)},
                   {"bare_ms", Times(ms)}, {"rss_mb", PeakRssMb()}};
  std::printf("%s\n", j.dump().c_str());
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

int RunGame(const Options& o) {
  // The seeded start of main.cpp: run seed, the game clock, the house adverts' seed.
  engine::Assets::SetRoot(o.assets);
  engine::Random::SetRunSeed(o.seed);
  {
    using namespace std::chrono;
    const auto start = time_point_cast<seconds>(system_clock::now());
    vrel::Helper::utcClock = [start] {
      return start + duration_cast<system_clock::duration>(duration<double>(engine::Time::unscaledTimeAsDouble()));
    };
  }
  engine::AppConfig config;
  config.headless = true;
  config.windowWidth = o.width;
  config.windowHeight = o.height;
  config.fixedDt = 1 / 60.f;
  config.assetsDir = o.assets;
  engine::Application app(config);
  if (!app.Init() || !app.window()) return 1;
  orbit::LaunchOptions launch;
  launch.seed = o.seed;
  launch.hasSeed = true;
  launch.autoplay = true;
  launch.dataDir = o.dataDir;
  std::vector<double> gameMs, bareMs, total, totalInPlay;
  std::vector<std::vector<double>> layers(kLayerCount + 2), layersInPlay(kLayerCount + 2);
  int inPlay = 0;
  double peakTextures = 0, peakTargets = 0;
  {
    engine::ServiceHost services(engine::ServiceHostDef{.assetsDir = o.assets, .dataDir = o.dataDir, .openUrls = false});
    services.AttachTo(app.engine());
    engine::HouseAdverts::Get().SetSeed(o.seed);
    if (!orbit::SceneCatalog::Start(app, launch)) return 1;
    engine::RenderSystem& render = engine::RenderSystem::Get();
    render.drawGroupOf = [](const engine::Renderer& r) { return LayerOf(r); };
    Probe probe;
    probe.window = app.window();
    app.engine().AddSystem(&probe);
    bench::BareGlesLoop bare;
    bool withBare = o.mode == "both";
    if (withBare && !bare.Init(app.window()->Handle(), app.window()->DrawableWidth(), app.window()->DrawableHeight()))
      return 1;
    if (!o.captureDir.empty()) std::filesystem::create_directories(o.captureDir);
    using Clock = std::chrono::steady_clock;
    for (int f = 0; f < o.frames; ++f) {
      if (o.captureEvery > 0 && f % o.captureEvery == 0 && !o.captureDir.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%05d.png", f);
        render.CaptureToFile(o.captureDir + name);
      }
      auto start = Clock::now();
      app.engine().Frame(config.fixedDt);
      auto end = Clock::now();
      gameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      const engine::RenderStats& stats = engine::RenderStats::Current();
      double screen = double(app.window()->DrawableWidth()) * app.window()->DrawableHeight();
      // In play: a game under way with the plane on screen (riding or flying), so not the
      // crash, the revive offer, an advert or the game-over screen.
      const orbit::GameManager* gm = orbit::GameManager::Instance();
      const engine::GameObject* plane = app.engine().FindWithTag("Player");
      const auto* planeSprite = plane ? plane->GetComponent<engine::SpriteRenderer>() : nullptr;
      bool playing = gm && gm->GameState() == orbit::GameManager::State::Playing && planeSprite &&
                     planeSprite->isActiveAndEnabled() && planeSprite->visible();
      inPlay += playing;
      total.push_back(stats.pixels / screen);
      if (playing) totalInPlay.push_back(stats.pixels / screen);
      for (int l = 0; l < kLayerCount + 2; ++l) {
        int group = l < kLayerCount ? l : l == kLayerCount ? engine::RenderSystem::kPassGroup
                                                           : engine::RenderSystem::kOverlayGroup;
        double v = stats.groupPixels[size_t(group)] / screen;
        layers[size_t(l)].push_back(v);
        if (playing) layersInPlay[size_t(l)].push_back(v);
      }
      peakTextures = std::max(peakTextures, double(engine::Texture::LiveBytes() - engine::RenderTarget::LiveBytes()));
      peakTargets = std::max(peakTargets, double(engine::RenderTarget::LiveBytes()));
      if (withBare) {
        auto bareStart = Clock::now();
        bare.Frame();
        bareMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - bareStart).count());
      }
    }
    bare.Release();
    app.engine().RemoveSystem(&probe);
    render.drawGroupOf = nullptr;
    app.Shutdown();
  }
  // The first frames load the scene; the stretch measured starts after them.
  constexpr size_t kSkip = 10;
  auto tail = [&](const std::vector<double>& v) {
    return std::vector<double>(v.begin() + long(std::min(kSkip, v.size())), v.end());
  };
  auto mean = [](const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / double(v.size());
  };
  nlohmann::json overdraw, overdrawInPlay;
  for (int l = 0; l < kLayerCount + 2; ++l) {
    const char* name = l < kLayerCount ? kLayerNames[l] : l == kLayerCount ? "image_effect" : "ui";
    overdraw[name] = std::round(mean(tail(layers[size_t(l)])) * 1000) / 1000;
    overdrawInPlay[name] = std::round(mean(layersInPlay[size_t(l)]) * 1000) / 1000;
  }
  overdraw["total"] = std::round(mean(tail(total)) * 1000) / 1000;
  overdraw["total_max"] = Percentile(tail(total), 100);
  overdrawInPlay["total"] = std::round(mean(totalInPlay) * 1000) / 1000;
  overdrawInPlay["total_max"] = Percentile(totalInPlay, 100);
  nlohmann::json j{{"mode", o.mode},
                   {"frames", o.frames},
                   {"window", std::to_string(o.width) + "x" + std::to_string(o.height)},
                   {"game_ms", Times(tail(gameMs))},
                   {"frames_in_play", inPlay},
                   {"overdraw", overdraw},
                   {"overdraw_in_play", overdrawInPlay},
                   {"peak_texture_mb", peakTextures / 1048576.0},
                   {"peak_render_target_mb", peakTargets / 1048576.0},
                   {"rss_mb", PeakRssMb()}};
  if (!bareMs.empty()) {
    nlohmann::json b = Times(tail(bareMs)), g = j["game_ms"];
    j["bare_ms"] = b;
    j["ratio"] = {{"p50", g["p50"].get<double>() / b["p50"].get<double>()},
                  {"p95", g["p95"].get<double>() / b["p95"].get<double>()},
                  {"p99", g["p99"].get<double>() / b["p99"].get<double>()}};
  }
  std::printf("%s\n", j.dump().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--assets") o.assets = next();
    else if (a == "--frames") o.frames = std::max(1, std::atoi(next().c_str()));
    else if (a == "--seed") o.seed = uint32_t(std::strtoul(next().c_str(), nullptr, 10));
    else if (a == "--mode") o.mode = next();
    else if (a == "--data-dir") o.dataDir = next();
    else if (a == "--capture-dir") o.captureDir = next();
    else if (a == "--capture-every") o.captureEvery = std::atoi(next().c_str());
    else if (a == "--window") {
      std::string s = next();
      if (std::sscanf(s.c_str(), "%dx%d", &o.width, &o.height) != 2) return 2;
    } else {
      std::fprintf(stderr, "real_scene_bench: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  o.assets = std::filesystem::absolute(o.assets).lexically_normal().string();
  if (o.mode == "bare") return RunBare(o);
  if (o.mode != "both" && o.mode != "game") return 2;
  return RunGame(o);
}
