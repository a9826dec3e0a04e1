// The further image effects on one camera, shown one at a time over a piece of the play
// field; every tap moves on to the next.
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/Time.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/ShaderStore.h"
#include "engine/ui/Text.h"
#include "screens/GrayEffect.h"
#include "screens/GridEffect.h"
#include "scenes/sandbox/SandboxKit.h"
#include "scenes/sandbox/SandboxScenes.h"
#include "scenes/sandbox/ScriptedInput.h"
#include "vrellib/BSCEffect.h"
#include "vrellib/HUEEffect.h"
#include "vrellib/PixelEffect.h"
#include "vrellib/RadiaEffect.h"
#include "vrellib/SceneDepthEffect.h"

namespace orbit {
namespace {

// Keeps one effect of the list enabled and the rest off. It finds the hue and radial effects with
// GetComponent, so it has to sit on the same object as they do, here the camera.
class EffectCycle : public engine::Component {
  ENGINE_COMPONENT(EffectCycle)
 public:
  struct Entry {
    engine::Ref<engine::Component> effect;
    std::string label;
  };
  // The order here is the order of the taps, and the first entry is the one shown at the start.
  std::vector<Entry> entries;
  engine::Ref<engine::Text> label;

  void Start() override { Show(0); }
  void Update() override {
    // The remainder wraps the index: with seven entries, a tap on index 6 leads back to 0.
    if (engine::Input::GetMouseButtonDown(0)) Show((current_ + 1) % static_cast<int>(entries.size()));
    // Keep each effect moving so it reads as alive.
    const float t = engine::Time::time();
    // 90 degrees a second makes a full turn in four seconds, and fmod keeps the value below 360.
    // It is set each frame without asking which effect is showing.
    if (auto* hue = GetComponent<vrel::HUEEffect>()) hue->hueShift = std::fmod(t * 90.f, 360.f);
  }

 private:
  void Show(int index) {
    if (entries.empty()) return;
    current_ = index;
    // Every entry is visited, not just the old and the new one, so the first call also turns off
    // the effects that were added enabled. An entry whose component is gone is skipped.
    for (size_t i = 0; i < entries.size(); ++i)
      if (engine::Component* c = entries[i].effect.Get()) c->SetEnabled(static_cast<int>(i) == index);
    // This has to follow the loop, since enabled() must already reflect the new choice. The amount
    // goes back to 0 before Blur, so that the blur builds up afresh each time its turn comes
    // round.
    if (auto* radia = GetComponent<vrel::RadiaEffect>(); radia && radia->enabled()) {
      radia->blurScaleAmount = 0;
      radia->Blur(0.8f);
    }
    if (engine::Text* t = label.Get()) t->text = entries[static_cast<size_t>(index)].label;
  }
  int current_ = 0;
};

// Gives null when the render system has no shader store; the builder assigns the result without a
// check.
std::shared_ptr<engine::Shader> ShaderNamed(const char* name) {
  engine::ShaderStore* store = engine::RenderSystem::Get().shaders();
  return store ? store->Find(name) : nullptr;
}

}  // namespace

void BuildEffectsScene(engine::Engine& e, bool autoplay) {
  engine::Camera* camera = SandboxKit::AddCamera(e);
  SandboxKit::AddSprite(e, "bg", "bg/bg_2.png", {0, 0, 0}, 2.5f, engine::Color::White(), -10);
  SandboxKit::AddSprite(e, "circle", "sprites/circle1.png", {-1.5f, -2.5f, 0}, 1.6f, engine::Color::White(), 0);
  SandboxKit::AddSprite(e, "circle2", "sprites/circle2.png", {2, 2.5f, 0}, 1.1f, engine::Color::White(), 0);
  SandboxKit::AddSprite(e, "circle3", "sprites/circle3.png", {-2.2f, 5, 0}, 0.9f, engine::Color::White(), 0);
  SandboxKit::AddSprite(e, "spike", "sprites/spike.png", {1.8f, -0.5f, 0}, 0.9f, engine::Color::White(), 1);
  SandboxKit::AddSprite(e, "ship", "hero/ship_3.png", {-1.5f, 0.2f, 0}, 1.1f, engine::Color::White(), 5);

  engine::GameObject* cam = camera->gameObject();
  auto* radia = cam->AddComponent<vrel::RadiaEffect>();
  radia->curShader = ShaderNamed("Vrel/RadiaEffect");
  radia->super_amount = 6;
  auto* hue = cam->AddComponent<vrel::HUEEffect>();
  hue->curShader = ShaderNamed("Vrel/HUEEffect");
  auto* bsc = cam->AddComponent<vrel::BSCEffect>();
  bsc->curShader = ShaderNamed("Vrel/BSCEffect");
  bsc->brightnessAmount = 1.2f;
  bsc->saturationAmount = 1.8f;
  bsc->contrastAmount = 1.6f;
  auto* pixel = cam->AddComponent<vrel::PixelEffect>();
  pixel->curShader = ShaderNamed("Vrel/PixelEffect");
  pixel->Offset = 40;
  auto* depth = cam->AddComponent<vrel::SceneDepthEffect>();
  depth->curShader = ShaderNamed("Vrel/SceneDepthEffect");
  depth->depthPower = 4;
  // Unlike the other effects here, this one is given a ready material rather than a shader.
  auto* grid = cam->AddComponent<GridEffect>();
  grid->material = std::make_shared<engine::Material>(ShaderNamed("Game/GridEffect"));
  grid->xstep = grid->ystep = 24;
  grid->gridcolor = {1, 1, 1, 0.8f};
  // The band from 0.25 to 0.75 is the middle half that the effect's label speaks of.
  grid->ymin = 0.25f;
  grid->ymax = 0.75f;
  auto* gray = cam->AddComponent<GrayEffect>();
  gray->curShader = ShaderNamed("Vrel/GrayEffect");

  engine::GameObject* canvas = SandboxKit::AddCanvas(e);
  SandboxKit::AddTitle(e, canvas, "Image effects", "tap for the next one; the UI stays untouched");
  // Empty until EffectCycle::Show writes the name of the current effect into it.
  engine::Text* label = SandboxKit::AddLabel(e, canvas, "effect", "", {0, -1180}, {700, 70}, 40);

  auto* cycle = cam->AddComponent<EffectCycle>();
  cycle->label = label->Self<engine::Text>();
  // The texts repeat settings made above (the 6 of the blur, the 40 of the pixels, the 4 of the
  // depth), so a change there needs the same change here.
  cycle->entries = {
      {radia->Self<engine::Component>(), "RadiaEffect: radial blur to 6"},
      {hue->Self<engine::Component>(), "HUEEffect: the hue turning"},
      {bsc->Self<engine::Component>(), "BSCEffect: bright, saturated, contrasted"},
      {pixel->Self<engine::Component>(), "PixelEffect: 40 blocks high"},
      {depth->Self<engine::Component>(), "SceneDepthEffect: depth power 4"},
      {grid->Self<engine::Component>(), "GridEffect: lines over the middle half"},
      {gray->Self<engine::Component>(), "GrayEffect (game): fully grey"},
  };

  if (!autoplay) return;
  auto* hand = e.CreateGameObject("Autoplay")->AddComponent<ScriptedInput>();
  // One tap for each of the seven entries, at 1.5, 3.0 and so on up to 10.5. A full round
  // therefore ends on the entry it began with, and the 7 must follow the size of the list.
  for (int i = 0; i < 7; ++i) hand->steps.push_back({1.5f * (i + 1), ScriptedInput::Action::Tap, {0.5f, 0.5f}});
  hand->loop = true;
  // The loop ends at the very time of the last tap, so the next one follows 1.5 seconds later like
  // the others. The default length of 11.5 would stretch that gap to 2.5 seconds.
  hand->loopLength = 1.5f * 7;
}

}  // namespace orbit
