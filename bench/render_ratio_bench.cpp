// The engine's frame against the bare SDL2+GLES2 loop (frames/BareGlesFrame.cpp), headless at
// 720x1280, in one run. The engine frame does the same work as the bare one (300 drifting
// 48x48 disc sprites, one grey-mix full-screen pass, one pixel read back, swap) plus what a
// game frame adds: the scene's hooks, sorting and culling, and 20 UI texts (Latin and Chinese)
// drawn over the pass.
// Compare the frame_median_us counters of the two benchmarks.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/ShaderStore.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
using namespace engine;

constexpr int kWidth = 720, kHeight = 1280, kQuads = 300;
constexpr float kQuadSize = 48;

// Position depends on the index and a frame counter, not on elapsed time, so frame n has the same
// layout from one run to the next.
struct Drift : Component {
  ENGINE_COMPONENT(Drift)
 public:
  int index = 0;
  int frame = 0;
  void Update() override {
    // fmod wraps the centre over 672 px and the added 24 shifts it to 24..696, so a sprite never
    // hangs over the side. Index 20 at frame 0: 740 wraps to 68, plus 24 is 92 px, or x = 0.92.
    float x = std::fmod(index * 37.f + frame * 1.5f, kWidth - kQuadSize) + kQuadSize / 2;
    float y = std::fmod(index * 53.f + frame * 0.75f, kHeight - kQuadSize) + kQuadSize / 2;
    transform().SetPosition({x / 100.f, y / 100.f, 0});
    ++frame;
  }
};

// Returning true from WantsRenderImage asks for the pass. The component's share keeps the material
// alive, since Blit gets a bare pointer.
struct GreyPass : Component {
  ENGINE_COMPONENT(GreyPass)
 public:
  std::shared_ptr<Material> material;
  bool WantsRenderImage() const override { return true; }
  void OnRenderImage(RenderTarget* src, RenderTarget* dst) override {
    RenderSystem::Get().Blit(*src, *dst, material.get());
  }
};

// Reads one pixel before the swap, as the bare loop does, so llvmpipe finishes the frame.
struct Probe : EngineSystem {
  Window* window = nullptr;
  void EndOfFrame() override { benchmark::DoNotOptimize(window->Screen().ReadPixel(kWidth / 2, kHeight / 2)); }
};

// Nested blocks set the teardown order: the engine goes first, then the shader folder and the
// window, and SDL video shuts down last.
void EngineFrame(benchmark::State& state) {
  // The 0 leaves a driver already set in the environment alone. SDL reads the variable during
  // init, so it has to be set before.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    WindowDef def;
    def.width = kWidth;
    def.height = kHeight;
    def.hidden = true;
    def.vsync = false;
    def.highDpi = false;
    auto window = Window::Create(def);
    if (!window) {
      state.SkipWithError("no window");
      return;
    }
    auto dir = std::filesystem::temp_directory_path() / "orbit-render-bench";
    std::filesystem::create_directories(dir / "shaders/Bench");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Find looks the shader up.
    std::ofstream(dir / "shaders/Bench/GreyMix.frag")
        << "precision mediump float;\nuniform sampler2D u_mainTex;\nuniform float u_amount;\n"
           "varying vec2 v_texcoord;\nvoid main() {\n  vec4 c = texture2D(u_mainTex, v_texcoord);\n"
           "  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
           "  gl_FragColor = vec4(mix(c.rgb, vec3(g), u_amount), c.a);\n}\n";
    {
      Engine engine;
      RenderSystem::Get().Attach(window.get(), dir.string());
      std::vector<uint8_t> pixels(64 * 64 * 4);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          // 31.5 is the midpoint of texels 0..63. Texel (31, 31) lies 0.7 away and gets 255;
          // corner (0, 0) lies 44.5 away and gets 0.
          uint8_t a = std::hypot(x - 31.5f, y - 31.5f) < 30 ? 255 : 0;
          uint8_t* p = &pixels[size_t(y * 64 + x) * 4];
          p[0] = p[1] = p[2] = p[3] = a;
        }
      auto disc = Texture::FromPixels(pixels.data(), 64, 64, "disc");
      GameObject* cam = engine.CreateGameObject("camera");
      cam->SetTag("MainCamera");
      // The camera sits over the middle of the field at (3.6, 6.4), and the half height of 6.4 set
      // below makes the view span y from 0 to 12.8, matching Drift's coordinates.
      cam->transform().SetPosition({kWidth / 200.f, kHeight / 200.f, -10});
      auto* camera = cam->AddComponent<Camera>();
      camera->orthographicSize = kHeight / 200.f;
      auto* pass = cam->AddComponent<GreyPass>();
      pass->material = std::make_shared<Material>(RenderSystem::Get().shaders()->Find("Bench/GreyMix"));
      pass->material->SetFloat("u_amount", 0.5f);
      for (int q = 0; q < kQuads; ++q) {
        GameObject* go = engine.CreateGameObject("sprite");
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite::FromTexture(disc, {0.5f, 0.5f}, 64.f / 0.48f);  // 0.48 units = 48 px
        sr->color = Color{(128 + (q * 7) % 128) / 255.f, 200 / 255.f, 1.f, 230 / 255.f};
        go->AddComponent<Drift>()->index = q;
      }
      GameObject* canvas = engine.CreateGameObject("Canvas");
      canvas->AddComponent<RectTransform>();
      canvas->AddComponent<Canvas>();
      for (int i = 0; i < 20; ++i) {
        GameObject* go = engine.CreateGameObject("text", canvas);
        auto* rect = go->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = {0.5f, 1.f};
        rect->anchoredPosition = {0, -40.f - 60.f * i};
        rect->sizeDelta = {700, 60};
        auto* text = go->AddComponent<Text>();
        text->text = i % 2 ? "Best: 1234  Rank: 17" : "最好成绩: 1234 排名: 17";
        text->fontSize = 40;
      }
      Probe probe;
      probe.window = window.get();
      // The engine gets the address of a local that is destroyed before it, which is why
      // RemoveSystem follows the loop.
      engine.AddSystem(&probe);
      // Ten untimed frames keep first-use costs out of the samples.
      for (int i = 0; i < 10; ++i) engine.Frame(1 / 60.f);
      std::vector<double> frameMicros;
      frameMicros.reserve(1 << 16);
      for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine.Frame(1 / 60.f);
        frameMicros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
      }
      engine.RemoveSystem(&probe);
      if (!frameMicros.empty()) {
        // nth_element puts the middle sample in place without a full sort. An even count gives the
        // upper of the two middle ones: 4 samples give index 2.
        auto mid = frameMicros.begin() + long(frameMicros.size() / 2);
        std::nth_element(frameMicros.begin(), mid, frameMicros.end());
        state.counters["frame_median_us"] = *mid;
      }
      state.counters["draw_calls"] = RenderSystem::Get().lastDrawCalls;
    }
    std::filesystem::remove_all(dir);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
}  // namespace

// Wall time decides the iteration count, because work done on a software rasteriser's own threads
// would not show in the main thread's CPU time.
BENCHMARK(EngineFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
