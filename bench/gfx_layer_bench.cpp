// The same frame as bare_gles_bench.cpp, drawn through the engine's gfx layer (Window,
// RenderTarget, SpriteBatch, Blitter with a Material whose shader is found by name), so the
// difference between the two is this layer's own cost. One iteration: clear the off-screen
// target, 300 drifting 48x48 sprites of one texture (one draw call), one full-screen grey-mix
// pass to the screen, read one pixel, swap. Headless at 720x1280.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/gfx/Blitter.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/RenderStats.h"
#include "engine/gfx/Shader.h"
#include "engine/gfx/ShaderStore.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/Window.h"

namespace {

// Times a fixed sprite-and-post-pass frame drawn through the engine's gfx classes. The window is
// created first, then the material, sprite, batch, blitter and off-screen target that draw with
// its context. In each iteration the batch fills the target, the blitter carries it through the
// grey material to the window's screen, and a pixel is read before the swap. Sizes, sprite motion
// and tint repeat those in BareGlesLoop, so a change to one workload must be made in the other for
// the results to stay comparable.
constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kQuads = 300;

void GfxLayerFrame(benchmark::State& state) {
  using namespace engine;
  // The final 0 keeps a value already set in the environment. This has to run before the window is
  // created, since SDL picks its video driver when video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowDef def;
  def.width = kWidth;
  def.height = kHeight;
  def.hidden = true;
  // With vsync on, the swap would wait for the display and the result would show its refresh rate.
  def.vsync = false;
  def.highDpi = false;
  auto window = Window::Create(def);
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  auto assets = std::filesystem::temp_directory_path() / "orbit-gfx-bench";
  std::filesystem::create_directories(assets / "shaders" / "Bench");
  std::ofstream(assets / "shaders" / "Bench" / "GrayMix.frag") << R"(
uniform sampler2D u_mainTex;
uniform float u_amount;
varying vec2 v_texcoord;
void main() {
  vec4 c = texture2D(u_mainTex, v_texcoord);
  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragColor = vec4(mix(c.rgb, vec3(g), u_amount), c.a);
})";
  ShaderStore shaders(assets.string());
  // Look up the shader while its file still exists; the directory is removed just below.
  Material gray(shaders.Find("Bench/GrayMix"));
  gray.SetFloat("u_amount", 0.5f);
  std::filesystem::remove_all(assets);

  std::vector<uint8_t> pixels(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t a = std::hypot(x - 31.5f, y - 31.5f) < 30 ? 255 : 0;
      uint8_t* p = &pixels[(y * 64 + x) * 4];
      // The colour stays white outside the disc and alpha alone cuts the shape, unlike the bare
      // loop's texture, whose four channels are all equal.
      p[0] = p[1] = p[2] = 255;
      p[3] = a;
    }
  Sprite disc = Sprite::FromTexture(Texture::FromPixels(pixels.data(), 64, 64, "disc"), {0, 0},
                                    64.f / 48.f);  // 48x48 pixels at one unit per pixel
  auto batch = SpriteBatch::Create();
  auto blitter = Blitter::Create();
  auto world = RenderTarget::Create(kWidth, kHeight);
  if (!batch || !blitter || !world || !gray.HasUsableShader()) {
    state.SkipWithError("gfx setup failed");
    return;
  }
  // One unit is one pixel, so sprite positions can be computed as in the bare loop.
  const Matrix4 projection = Matrix4::Ortho(0, kWidth, 0, kHeight, -1, 1);
  std::vector<double> frameMicros;
  // Room for 65536 frames, so that the vector seldom grows inside the benchmark loop.
  frameMicros.reserve(1 << 16);
  int frame = 0;
  int drawCalls = 0;

  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // Cleared per frame, so the count read after the swap belongs to this frame alone; the
    // reported draw_calls is that of the last frame.
    RenderStats::Reset();
    world->Clear(Color{0.1f, 0.15f, 0.2f, 1});
    batch->Begin(projection);
    for (int q = 0; q < kQuads; ++q) {
      float x = std::fmod(q * 37.f + frame * 1.5f, kWidth - 48.f);
      float y = std::fmod(q * 53.f + frame * 0.75f, kHeight - 48.f);
      batch->Draw(disc, Matrix4::Translate({x, y, 0}),
                  Color{(128 + (q * 7) % 128) / 255.f, 200 / 255.f, 1, 230 / 255.f});
    }
    batch->End();
    RenderTarget& screen = window->Screen();
    blitter->Blit(*world, screen, &gray);
    auto probe = screen.ReadPixel(kWidth / 2, kHeight / 2);
    // Keeps the compiler from dropping the pixel as an unused result.
    benchmark::DoNotOptimize(probe);
    window->Swap();
    drawCalls = RenderStats::Current().drawCalls;
    ++frame;
    frameMicros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  if (!frameMicros.empty()) {
    // Puts just the middle element in place instead of sorting everything. With an even count this
    // is the upper of the two middle values: index 2 of 4.
    auto mid = frameMicros.begin() + long(frameMicros.size() / 2);
    std::nth_element(frameMicros.begin(), mid, frameMicros.end());
    state.counters["frame_median_us"] = *mid;
  }
  state.counters["draw_calls"] = drawCalls;
}

}  // namespace

// Wall time is used because CPU time of this thread would miss drawing done on driver threads.
BENCHMARK(GfxLayerFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
