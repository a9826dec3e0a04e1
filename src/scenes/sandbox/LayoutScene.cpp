// Level-based game flow on taps, phone-or-pad presets read from data (one of them names no
// known layout and is refused with one log line), a follow camera on a looping ship, the
// library's effect switcher greying a failed level, and the library's records.
#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Time.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/ShaderStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "scenes/sandbox/SandboxKit.h"
#include "scenes/sandbox/SandboxScenes.h"
#include "scenes/sandbox/ScriptedInput.h"
#include "vrellib/BaseEffect.h"
#include "vrellib/BaseGameManager.h"
#include "vrellib/BulletAI.h"
#include "vrellib/CameraFollow2D.h"
#include "vrellib/EffectController.h"
#include "vrellib/Helper.h"
#include "vrellib/LayoutPresets.h"
#include "vrellib/Mission.h"

namespace orbit {
namespace {

using State = vrel::BaseGameManager::State;

const char* Name(State s) {
  switch (s) {
    case State::None: return "None";
    case State::Home: return "Home";
    case State::ModeSelect: return "ModeSelect";
    case State::PreStart: return "PreStart";
    case State::LevelStart: return "LevelStart";
    case State::LevelFail: return "LevelFail";
    case State::LevelFinish: return "LevelFinish";
  }
  // Reached only for a value outside the listed states, as each case above returns.
  return "?";
}

// Each tap moves the game on; a failed level greys the picture, a new one clears it.
class SandboxGameManager : public vrel::BaseGameManager {
  ENGINE_COMPONENT(SandboxGameManager)
 public:
  engine::Ref<engine::Text> label;
  // Names of the latest hooks, each with a space in front; Hook relies on that space when it
  // trims.
  std::string hooks;

  void Update() override {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    // One round plays a failed level, then a second try that succeeds, and goes back to Home. The
    // index is the running step count modulo the table's eight entries, so states can be added
    // without touching the line below.
    static constexpr State kNext[] = {State::Home,       State::ModeSelect, State::PreStart, State::LevelStart,
                                      State::LevelFail,  State::PreStart,   State::LevelStart, State::LevelFinish};
    GameState(kNext[step_++ % (sizeof kNext / sizeof kNext[0])]);
  }
  void OnGameStateChange(State state, State old_state) override {
    // The base goes first, so whatever its call adds to hooks is already there when the label is
    // written.
    BaseGameManager::OnGameStateChange(state, old_state);
    if (engine::Text* t = label.Get())
      t->text = std::string("GameState ") + Name(state) + " (was " + Name(old_state) + ")\nhooks:" + hooks;
  }
  void OnPreStart() override { Hook(" PreStart"); }
  void OnLevelStart() override {
    Hook(" LevelStart");
    // The controller is looked up at each call and may be absent, in which case the state still
    // changes but the picture does not. This undoes the grey that OnLevelFail sets.
    if (auto* fx = vrel::EffectController::Instance()) fx->ChangeEffect(vrel::EffectController::EffectType::Normal);
  }
  void OnLevelFail() override {
    Hook(" LevelFail");
    if (auto* fx = vrel::EffectController::Instance()) fx->ChangeEffect(vrel::EffectController::EffectType::Gray);
  }
  void OnLevelFinish() override { Hook(" LevelFinish"); }

 private:
  void Hook(const char* name) {
    hooks += name;
    // Cuts at the first space within the last 48 characters, so whole names are dropped and the
    // rest still begins with a space. After PreStart, LevelStart, LevelFail, PreStart and
    // LevelStart the text is 50 long; the search starts at 2, finds the space at 9, and 41
    // characters remain.
    if (hooks.size() > 48) hooks.erase(0, hooks.find(' ', hooks.size() - 48));
  }
  size_t step_ = 0;
};

// Gives the follow camera a moving target: a figure of eight, because y swings twice for each
// swing of x. A lap takes about 7 seconds (2 pi / 0.9). Position and tilt are computed from the
// clock each frame, so no error adds up.
class Loop : public engine::Component {
  ENGINE_COMPONENT(Loop)
 public:
  void Update() override {
    const float t = engine::Time::time() * 0.9f;
    transform().SetPosition({2.2f * std::sin(t), 1.5f * std::sin(2 * t), 0});
    transform().SetLocalEulerAngles({0, 0, std::sin(t) * 40});
  }
};

// Null when there is no shader store, and passed on unchecked to the controller and its material
// below.
std::shared_ptr<engine::Shader> ShaderNamed(const char* name) {
  engine::ShaderStore* store = engine::RenderSystem::Get().shaders();
  return store ? store->Find(name) : nullptr;
}

}  // namespace

void BuildLayoutScene(engine::Engine& e, bool autoplay) {
  engine::Camera* camera = SandboxKit::AddCamera(e);
  engine::GameObject* cam = camera->gameObject();
  cam->AddComponent<vrel::BaseEffect>();
  auto* effects = cam->AddComponent<vrel::EffectController>();
  effects->gray = ShaderNamed("Game/GrayEffect");
  // Built from the shader stored just above, so that assignment has to come first.
  effects->gray_material = std::make_shared<engine::Material>(effects->gray);
  effects->gray_material->SetFloat("_Contrast", 1.15f);

  SandboxKit::AddSprite(e, "bg", "bg/bg_1.png", {0, 0, 0}, 2.5f, engine::Color::White(), -10);
  SandboxKit::AddSprite(e, "planet", "sprites/circle4.png", {0, -1, 0}, 1, engine::Color::White(), 0);
  engine::SpriteRenderer* ship =
      SandboxKit::AddSprite(e, "ship", "hero/ship_4.png", {0, 0, 0}, 1.1f, engine::Color::White(), 5);
  ship->gameObject()->AddComponent<Loop>();
  auto* follow = cam->AddComponent<vrel::CameraFollow2D>();
  // The camera follows the ship, while the labels and the badge belong to the canvas.
  follow->player = ship->gameObject()->Self();

  engine::GameObject* canvas = SandboxKit::AddCanvas(e);
  SandboxKit::AddTitle(e, canvas, "Game flow and layouts", "tap: the next state; presets by screen shape");
  const bool phone = vrel::Helper::GetPlatForm() == vrel::Helper::PlatForm::PHONE;
  SandboxKit::AddLabel(e, canvas, "platform", phone ? "this screen is a PHONE" : "this screen is a PAD", {0, -180},
                       {700, 44}, 26);
  SandboxKit::AddImage(e, canvas, "badge", "ui/badge.png", {0, -400}, {140, 140}, engine::Color::Hex(0x2bb3c0))
      ->raycastTarget = false;
  // The same layout that OnGameStateChange writes, so the label keeps its two lines from before
  // the first tap.
  engine::Text* state = SandboxKit::AddLabel(e, canvas, "state", "GameState None\nhooks:", {0, -1030}, {700, 110}, 30);

  // The mission and the bullet record are locals that serve only to fill the label below; nothing
  // keeps them once the scene is built.
  vrel::Mission mission;
  mission.mission_type = vrel::Mission::MissionType::Score;
  mission.target_score = 100;
  mission.eng_complete_str = "Reach 100";
  const vrel::BulletAI bullets(vrel::BulletAI::BulletType::Col);
  SandboxKit::AddLabel(e, canvas, "records",
                       "Mission: " + mission.eng_complete_str + "   BulletAI Col x" +
                           std::to_string(bullets.ColNumOnce()),
                       {0, -1180}, {700, 44}, 24)
      ->color = engine::Color::Hex(0x9fb4c8);

  auto* gm = e.CreateGameObject("GameManager")->AddComponent<SandboxGameManager>();
  // Without this link the states would still change on taps, but the text would stay at None.
  gm->label = state->Self<engine::Text>();

  // The scene is built; the presets place what it made.
  vrel::LayoutPresets::ApplyResource(e, "layout_presets");

  if (!autoplay) return;
  auto* hand = e.CreateGameObject("Autoplay")->AddComponent<ScriptedInput>();
  // Five taps, from 0.4 to 2.6 seconds, walk the table as far as LevelFail. The script does not
  // loop, so it comes to rest on the greyed picture.
  for (int i = 0; i < 5; ++i) hand->steps.push_back({0.4f + 0.55f * i, ScriptedInput::Action::Tap, {0.5f, 0.5f}});
}

}  // namespace orbit
