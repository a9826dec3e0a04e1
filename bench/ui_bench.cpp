// Costs of the engine UI on a menu-sized tree: 8 rows of 4 sliced buttons, each with a text
// label (32 buttons, 32 texts, 8 row rects), as the game's screens have about that much.
//   UiRaycast/hit, /miss: one "what is under the pointer" (topmost first; a miss walks all).
//   UiLogicFrame: one headless engine frame with a held mouse and a hover query in a frame
//     step (pointer processing, raycasts, tints), no drawing.
//   TextWrap: wrapping a 60-character English + Chinese paragraph into a 500-unit box.
//   UiDrawFrame/0, /1: one 720x1280 headless frame through the render system (clear, blit,
//     the canvas) read back by one pixel, without and with the menu; draw_calls counts
//     batches (the canvas groups the buttons and the labels into one run each).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Assets.h"
#include "engine/app/Harness.h"
#include "engine/core/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/Screen.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextWrapper.h"
#include "engine/ui/UiFont.h"
#include "engine/ui/UiImage.h"

namespace {
using namespace engine;

RectTransform* Rect_(Engine& e, GameObject* parent, Vector2 pos, Vector2 size) {
  auto* rt = e.CreateGameObject("r", parent)->AddComponent<RectTransform>();
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

Canvas* BuildMenu(Engine& e) {
  GameObject* root = e.CreateGameObject("Canvas");
  root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<Canvas>();
  Sprite button = Assets::LoadSprite("ui/button.png");
  for (int row = 0; row < 8; ++row) {
    RectTransform* panel = Rect_(e, root, {0, 500.f - 120.f * float(row)}, {700, 100});
    for (int col = 0; col < 4; ++col) {
      RectTransform* b = Rect_(e, panel->gameObject(), {-240.f + 160.f * float(col), 0}, {140, 80});
      auto* image = b->gameObject()->AddComponent<UiImage>();
      image->sprite = button;
      image->type = UiImage::Type::Sliced;
      image->border = {56, 56, 56, 56};
      b->gameObject()->AddComponent<Button>();
      auto* label = Rect_(e, b->gameObject(), {}, {140, 80})->gameObject()->AddComponent<Text>();
      label->text = "Play " + std::to_string(row * 4 + col);
      label->fontSize = 28;
      label->alignment = TextAnchor::MiddleCenter;
      label->color = Color::Hex(0x1E2A3A);
    }
  }
  return canvas;
}

void UiRaycast(benchmark::State& state) {
  Harness h;
  BuildMenu(h.engine());
  h.Step();
  EventSystem& es = EventSystem::Current();
  Vector2 at = state.range(0) ? Vector2{120, 1140} : Vector2{360, 20};  // first button; below all
  for (auto _ : state) benchmark::DoNotOptimize(es.Raycast(at));
  state.SetLabel(state.range(0) ? "hit" : "miss");
}
BENCHMARK(UiRaycast)->Arg(1)->Arg(0);

struct Hover : Component {
  ENGINE_COMPONENT(Hover)
 public:
  int over = 0;
  void Update() override { over += EventSystem::Current().IsPointerOverGameObject(); }
};

void UiLogicFrame(benchmark::State& state) {
  Harness h;
  BuildMenu(h.engine());
  auto* hover = h.engine().CreateGameObject("hover")->AddComponent<Hover>();
  Input::InjectPointerDown({120, 1140});
  h.RunFrames(5);
  for (auto _ : state) h.Step();
  benchmark::DoNotOptimize(hover->over);
}
BENCHMARK(UiLogicFrame);

void TextWrap(benchmark::State& state) {
  Font& font = UiFont::Get();
  const std::string text =
      "Unlock a new plane! \xE8\xBD\xA8\xE9\x81\x93\xE8\xB7\xB3\xE8\xBD\xA8\xE9\x81\x93\xE8\xB7\xB3"
      " Tap to leap between orbits and keep clear of the spikes.";
  std::string out;
  for (auto _ : state) benchmark::DoNotOptimize(TextWrapper::Wrap(font, text, 500, 32, 1, out));
}
BENCHMARK(TextWrap);

void UiDrawFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowDef def;
  def.width = 720;
  def.height = 1280;
  def.hidden = true;
  def.vsync = false;
  def.highDpi = false;
  auto window = Window::Create(def);
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  {
    Harness h(720, 1280);
    const char* assets = std::getenv("ORBIT_ASSETS");
    if (!RenderSystem::Get().Attach(window.get(), assets ? assets : "assets")) {
      state.SkipWithError("no render system");
      return;
    }
    if (state.range(0)) BuildMenu(h.engine());
    h.RunFrames(3);
    for (auto _ : state) {
      h.Step();
      benchmark::DoNotOptimize(window->Screen().ReadPixel(360, 640));
    }
    state.counters["draw_calls"] = RenderSystem::Get().lastDrawCalls;
    state.SetLabel(state.range(0) ? "menu" : "no UI (the frame's floor)");
  }
  UiFont::Release();  // its glyph pages belong to this window's context
}
BENCHMARK(UiDrawFrame)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
