#include "scenes/MainSceneUi.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/render/AnimationClip.h"
#include "engine/render/Animator.h"
#include "engine/render/Assets.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/ShaderStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "play/ArrowController.h"
#include "screens/BaseEffect.h"
#include "play/GameManager.h"
#include "progress/GameData.h"
#include "scenes/GoalsPanel.h"
#include "scenes/MainScene.h"
#include "scenes/RankPanel.h"
#include "scenes/ReviveOfferPanel.h"
#include "screens/EffectController.h"
#include "screens/RewindAnimatorOnEnable.h"
#include "screens/UIController.h"
#include "vrellib/Helper.h"
#include "vrellib/MoreGame.h"

namespace orbit {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using vrel::Helper;

// Palette of the screens.
constexpr Color kAccent = Color::Hex(0xFFB43A);      // play and replay
constexpr Color kCool = Color::Hex(0x35C4F0);        // top buttons
constexpr Color kDisc = Color::Hex(0x10142A, 0.75f);  // behind white glyphs
constexpr Color kDim = Color::Hex(0x05070F, 0.55f);   // full-screen backdrop of a panel
constexpr Color kShade = Color::Hex(0x05070F, 0.9f);  // backdrop of a panel over other panels
constexpr Color kLocked = Color::Hex(0x10142A, 0.6f);
constexpr Color kTextSoft = Color::Hex(0xCBD6EC);
constexpr Color kUnlockGold = Color::Hex(0xFFD54A);
constexpr Color kUnlockPlate = Color::Hex(0x1A1030);

// The panel art is 9-sliced with its 48 px corners.
constexpr engine::UiBorder kPanelBorder{48, 48, 48, 48};
constexpr engine::UiBorder kButtonBorder{56, 56, 56, 56};

constexpr Vector2 kTop{0.5f, 1};
constexpr Vector2 kCentre{0.5f, 0.5f};

GameObject* Node(engine::Engine& e, const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* go = e.CreateGameObject(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return go;
}

engine::Ref<engine::RectTransform> RectOf(GameObject* go) {
  return go->GetComponent<engine::RectTransform>()->Self<engine::RectTransform>();
}

GameObject* Stretch(engine::Engine& e, const char* name, GameObject* parent) {
  GameObject* go = e.CreateGameObject(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->sizeDelta = {0, 0};
  return go;
}

engine::UiImage* Image(GameObject* go, const char* sprite, Color tint, bool catchesTaps = false) {
  auto* image = go->AddComponent<engine::UiImage>();
  if (sprite) image->sprite = engine::Assets::LoadSprite(sprite);
  image->color = tint;
  image->raycastTarget = catchesTaps;
  return image;
}

engine::UiImage* Sliced(GameObject* go, const char* sprite, engine::UiBorder border, Color tint) {
  engine::UiImage* image = Image(go, sprite, tint);
  image->type = engine::UiImage::Type::Sliced;
  image->border = border;
  return image;
}

engine::Text* Label(engine::Engine& e, const char* name, GameObject* parent, Vector2 pos, Vector2 size, int fontSize,
                    const std::string& text, Color color = Color::White()) {
  GameObject* go = Node(e, name, parent, kCentre, pos, size);
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  t->raycastTarget = false;
  return t;
}

// HUD texts sit on the play field, which any colour effect (the pencil sketch's white page)
// or a white circle may make as light as they are: a dark outline keeps them readable.
constexpr Color kHudOutline = Color::Hex(0x10142A, 0.85f);
constexpr float kHudOutlineWidth = 4;

engine::Text* Outline(engine::Text* text, float width) {
  text->outlineColor = kHudOutline;
  text->outlineWidth = width;
  return text;
}

using Handler = void (UIController::*)();

void Bind(engine::Button* button, UIController* ui, Handler handler) {
  button->onClick.AddListener([self = ui->Self<UIController>(), handler] {
    if (UIController* u = self.Get()) (u->*handler)();
  });
}

// A round button: a tinted disc that takes the taps, a white glyph on it.
engine::Button* RoundButton(engine::Engine& e, const char* name, GameObject* parent, Vector2 anchor, Vector2 pos,
                            float size, const char* glyph, Color disc) {
  GameObject* go = Node(e, name, parent, anchor, pos, {size, size});
  Image(go, "ui/disc.png", disc, true);
  auto* button = go->AddComponent<engine::Button>();
  Image(Node(e, "icon", go, kCentre, {0, 0}, {size * 0.8f, size * 0.8f}), glyph, Color::White());
  return button;
}

// A pill button with a glyph and a label.
engine::Button* PillButton(engine::Engine& e, const char* name, GameObject* parent, Vector2 pos, const char* glyph,
                           const std::string& label) {
  GameObject* go = Node(e, name, parent, kCentre, pos, {400, 120});
  Sliced(go, "ui/button.png", kButtonBorder, kAccent)->raycastTarget = true;
  auto* button = go->AddComponent<engine::Button>();
  Image(Node(e, "icon", go, kCentre, {-130, 4}, {84, 84}), glyph, Color::White());
  Label(e, "label", go, {30, 4}, {260, 100}, 52, label);
  return button;
}

// ---- clips ---------------------------------------------------------------------------

// Menu panel: Idle is the pose before an entrance, so nothing flashes at full size for a
// frame when the panel is shown; GameFinished pops the score block, then the buttons.
engine::Animator* AddMainScreenAnimator(GameObject* panel) {
  auto* animator = panel->AddComponent<engine::Animator>();
  const Vector3 none{0, 0, 1};
  const Vector3 full{1, 1, 1};
  const Vector3 over{1.08f, 1.08f, 1};
  engine::AnimationClip idle{.name = "Idle", .length = 0.1f};
  idle.AddLocalScale("score", {{0, none}}).AddLocalScale("replay", {{0, none}})
      .AddLocalScale("play", {{0, none}}).AddLocalScale("share", {{0, none}}).AddLocalScale("social", {{0, none}});
  engine::AnimationClip finished{.name = "GameFinished", .length = 0.7f};
  finished.AddLocalScale("score", {{0, none}, {0.25f, over}, {0.35f, full}})
      .AddLocalScale("replay", {{0, none}, {0.2f, none}, {0.45f, over}, {0.55f, full}})
      .AddLocalScale("share", {{0, none}, {0.35f, none}, {0.6f, full}})
      .AddLocalScale("social", {{0, none}, {0.45f, none}, {0.7f, full}});
  engine::AnimationClip menu{.name = "MainScreen", .length = 0.45f};
  menu.AddLocalScale("play", {{0, none}, {0.3f, over}, {0.45f, full}})
      .AddLocalScale("share", {{0, none}, {0.45f, full}})
      .AddLocalScale("social", {{0, none}, {0.45f, full}});
  animator->AddState("Idle", idle);
  animator->AddState("GameFinished", finished);
  animator->AddState("MainScreen", menu);
  animator->AddAnyStateTransition("GameFinished", "GameFinished");
  animator->AddAnyStateTransition("MainScreen", "MainScreen");
  panel->AddComponent<RewindAnimatorOnEnable>();
  return animator;
}

// Tap-to-begin prompt: breathes until the first tap, then shrinks away. HideText is taken
// in every state, so a tap made while it is already hidden leaves no trigger waiting for
// the next game's prompt.
engine::Animator* AddPromptAnimator(GameObject* prompt) {
  auto* animator = prompt->AddComponent<engine::Animator>();
  engine::AnimationClip pulse{.name = "Pulse", .length = 1.2f, .loop = true};
  pulse.AddLocalScale("label", {{0, {1, 1, 1}}, {0.6f, {1.08f, 1.08f, 1}}, {1.2f, {1, 1, 1}}});
  engine::AnimationClip hide{.name = "Hide", .length = 0.25f};
  hide.AddLocalScale("label", {{0, {1, 1, 1}}, {0.25f, {0, 0, 1}}});
  engine::AnimationClip hidden{.name = "Hidden", .length = 0.1f};
  hidden.AddLocalScale("label", {{0, {0, 0, 1}}});
  animator->AddState("Pulse", pulse);
  animator->AddState("Hide", hide, "Hidden");
  animator->AddState("Hidden", hidden);
  animator->AddTransition("Pulse", "HideText", "Hide");
  animator->AddTransition("Hide", "HideText", "Hidden");
  animator->AddTransition("Hidden", "HideText", "Hidden");
  prompt->AddComponent<RewindAnimatorOnEnable>();
  return animator;
}

// ---- screens ---------------------------------------------------------------------------

engine::Text* BuildHud(engine::Engine& e, GameObject* canvas, UIController* ui) {
  GameObject* hud = Stretch(e, "hud", canvas);
  ui->hud = hud->Self();
  engine::Text* score = Label(e, "hud_score", hud, {0, 0}, {480, 150}, MainScene::kHudScoreSize, "0");
  Outline(score, kHudOutlineWidth);
  auto* scoreRect = score->rectTransform();
  scoreRect->SetAnchors(kTop, kTop);
  scoreRect->pivot = {0.5f, 1};
  scoreRect->anchoredPosition = {0, -40};
  ui->hud_score = scoreRect->Self<engine::RectTransform>();

  // The live rank badge; hidden while no rank list is known. The canvas matches the field's
  // width on every shape, whose wall art starts 328 units right of the centre: the badge's
  // right edge stays 8 short of it.
  GameObject* badge = Node(e, "rank_badge", hud, kTop, {220, -210}, {200, 80});
  Image(badge, "ui/badge.png", kCool);
  engine::Text* rank = Label(e, "hud_rank_info", badge, {0, 0}, {180, 70}, 44, "100", Color::Hex(0x10142A));
  ui->hud_rank_info = rank->Self<engine::Text>();
  badge->SetActive(false);

  engine::Button* pause = RoundButton(e, "pause_btn", hud, kTop, {-290, -210}, 80, "ui/pause.png", kDisc);
  pause->onClick.AddListener([self = ui->Self<UIController>()] {
    if (GameManager* game = GameManager::Instance()) game->PauseGame();
    if (UIController* u = self.Get()) u->ShowPauseScreen();
  });
  return score;
}

void BuildPrompt(engine::Engine& e, GameObject* canvas, UIController* ui) {
  GameObject* prompt = Node(e, "tapToBeginText", canvas, kCentre, {0, -220}, {600, 120});
  Outline(Label(e, "label", prompt, {0, 0}, {600, 120}, 60, Helper::Lanugage("点击屏幕开始", "Tap To Begin")),
          kHudOutlineWidth * 0.8f);
  ui->tapToBeginText = prompt->Self();
  ui->tapToBeginAnimatior = AddPromptAnimator(prompt)->Self<engine::Animator>();
}

void BuildGameOver(engine::Engine& e, GameObject* canvas, UIController* ui) {
  GameObject* panel = Stretch(e, "mainScreenUI", canvas);
  // The backdrop takes the taps, so a tap on the game-over screen never counts as a game tap.
  Image(panel, nullptr, kDim, true);
  ui->mainScreenUI = panel->Self();
  ui->mainScreenAnimator = AddMainScreenAnimator(panel)->Self<engine::Animator>();

  GameObject* block = Node(e, "score", panel, kCentre, {0, 170}, {600, 600});
  Sliced(block, "ui/panel.png", kPanelBorder, Color::White());
  ui->score = block->Self();
  Label(e, "title", block, {0, 220}, {560, 90}, 64, Helper::Lanugage("游戏结束", "Game Over"));
  ui->bestScoreText = Label(e, "bestScoreText", block, {0, 120}, {560, 70}, 44, "", kTextSoft)->Self<engine::Text>();
  ui->currentScoreText = Label(e, "currentScoreText", block, {0, 35}, {560, 80}, 56, "")->Self<engine::Text>();
  ui->currentProgressText = Label(e, "currentProgressText", block, {0, -50}, {560, 70}, 44, "")->Self<engine::Text>();
  engine::Text* rank = Label(e, "curentRankText", block, {0, -130}, {560, 70}, 44, "", kTextSoft);
  // The rank line opens the rank list too.
  rank->raycastTarget = true;
  Bind(rank->gameObject()->AddComponent<engine::Button>(), ui, &UIController::OnClickRank);
  rank->gameObject()->SetActive(false);
  ui->curentRankText = rank->Self<engine::Text>();
  engine::Text* world = Label(e, "worldRankText", block, {0, -190}, {580, 56}, 34, "", kUnlockGold);
  world->gameObject()->SetActive(false);
  ui->worldRankText = world->Self<engine::Text>();
  // The unlock notice: large gold on a dark plate over the title, clear of the lines that
  // count up and of the rank line.
  GameObject* unlockPlate = Node(e, "unlock_plate", block, kCentre, {0, 215}, {680, 130});
  Sliced(unlockPlate, "ui/button.png", kButtonBorder, kUnlockPlate);  // opaque, unlike the panel
  engine::Text* unlock = Label(e, "unlock_info_text", unlockPlate, {0, 0}, {640, 110}, 52, "", kUnlockGold);
  unlock->outlineWidth = 3;
  unlock->outlineColor = kHudOutline;
  unlock->gameObject()->SetActive(false);
  unlockPlate->SetActive(false);
  ui->unlock_info_text = unlock->Self<engine::Text>();
  ui->unlock_plate = unlockPlate->Self();

  engine::Button* replay = PillButton(e, "replay", panel, {0, -250}, "ui/replay.png", Helper::Lanugage("再玩一次", "Replay"));
  Bind(replay, ui, &UIController::PlayButtonPressed);
  ui->replayButton = replay->gameObject()->Self();
  engine::Button* play = PillButton(e, "play", panel, {0, -250}, "ui/play.png", Helper::Lanugage("开始", "Play"));
  Bind(play, ui, &UIController::PlayButtonPressed);
  play->gameObject()->SetActive(false);
  ui->playButton = play->gameObject()->Self();

  Bind(RoundButton(e, "share", panel, kCentre, {-100, -420}, 110, "ui/share.png", kCool), ui, &UIController::OnShare);
  Bind(RoundButton(e, "social", panel, kCentre, {100, -420}, 110, "ui/social.png", kCool), ui,
       &UIController::OnFaceBook);
  panel->SetActive(false);
}

void BuildTopButtons(engine::Engine& e, GameObject* canvas, UIController* ui) {
  GameObject* row = Node(e, "top_btns", canvas, kTop, {0, -85}, {720, 120});
  ui->top_btns = RectOf(row);

  // The sound button's own image is the glyph it swaps; the disc sits behind it.
  GameObject* soundDisc = Node(e, "sound", row, kCentre, {-285, 0}, {100, 100});
  Image(soundDisc, "ui/disc.png", kCool);
  GameObject* soundGlyph = Node(e, "btn", soundDisc, kCentre, {0, 0}, {100, 100});
  ui->soundEnabledTexture = engine::Assets::LoadSprite("ui/sound_on.png");
  ui->soundDisabledTexture = engine::Assets::LoadSprite("ui/sound_off.png");
  engine::UiImage* soundImage = Image(soundGlyph, nullptr, Color::White(), true);
  soundImage->sprite = ui->soundEnabledTexture;
  auto* sound = soundGlyph->AddComponent<engine::Button>();
  Bind(sound, ui, &UIController::SoundButtonPressed);
  ui->soundButton = sound->Self<engine::Button>();

  Bind(RoundButton(e, "goals", row, kCentre, {-165, 0}, 100, "ui/goals.png", kCool), ui, &UIController::OnAchive);
  engine::Button* ship = RoundButton(e, "ship_btn", row, kCentre, {165, 0}, 100, "ui/select.png", kCool);
  Bind(ship, ui, &UIController::OnShowSelectScreen);
  ui->ship_btn = ship->Self<engine::Button>();
  engine::Button* rank = RoundButton(e, "rank_btn", row, kCentre, {285, 0}, 100, "ui/rank.png", kCool);
  Bind(rank, ui, &UIController::OnClickRank);
  // Hidden until the refresh after a game brings a fresh rank list.
  rank->transform().SetLocalScale({0, 0, 0});
  ui->rank_btn = rank->Self<engine::Button>();

  // Our other games, an icon at a time, in the middle of the row; hidden until one shows.
  GameObject* more = Node(e, "more_game", row, kCentre, {0, 0}, {110, 110});
  Image(more, nullptr, Color::White(), true)->preserveAspect = true;
  more->AddComponent<engine::Button>();
  more->AddComponent<vrel::MoreGame>();
}

void BuildPause(engine::Engine& e, GameObject* canvas, UIController* ui) {
  GameObject* panel = Stretch(e, "pausedScreen", canvas);
  Image(panel, nullptr, kDim, true);
  GameObject* body = Node(e, "body", panel, kCentre, {0, 60}, {520, 420});
  Sliced(body, "ui/panel.png", kPanelBorder, Color::White());
  Label(e, "title", body, {0, 110}, {480, 100}, 72, Helper::Lanugage("暂停", "Paused"));
  engine::Button* resume =
      PillButton(e, "resume", body, {0, -70}, "ui/resume.png", Helper::Lanugage("继续", "Resume"));
  resume->onClick.AddListener([self = ui->Self<UIController>()] {
    if (GameManager* game = GameManager::Instance()) game->ResumeGame();
    if (UIController* u = self.Get()) u->ResumeGame();
  });
  ui->pausedScreen = panel->Self();
  panel->SetActive(false);
}

// Three across, then the rest centred on the next row.
Vector2 Cell(int index) {
  constexpr float kStep = 170;
  const int row = index / 3;
  const int inRow = index % 3;
  return {(inRow - 1) * kStep, 110 - row * 220.f};
}
Vector2 CellOfFive(int index) { return index < 3 ? Cell(index) : Vector2{(index == 3 ? -85.f : 85.f), -110}; }

// Lock marks behind a grid: a choice not yet offered is hidden and shows its lock, with the
// progress it still needs under the lock (UIController fills it in).
GameObject* AddLocks(engine::Engine& e, GameObject* page, int count, Vector2 (*cell)(int)) {
  GameObject* locks = Node(e, "locks", page, kCentre, {0, 0}, {600, 500});
  for (int i = 0; i < count; ++i) {
    GameObject* slot = Node(e, "lock", locks, kCentre, cell(i), {150, 150});
    Image(slot, "ui/disc.png", kLocked);
    Image(Node(e, "icon", slot, kCentre, {0, 30}, {60, 60}), "ui/lock.png", kTextSoft);
    Label(e, "need", slot, {0, -34}, {160, 70}, 28, "", kUnlockGold);
  }
  return locks;
}

// The mark of the choice in force: a check on a disc at the choice's lower right.
void AddCheckmark(engine::Engine& e, GameObject* choice) {
  GameObject* mark = Node(e, UIController::kCheckmarkName, choice, kCentre, {52, -52}, {56, 56});
  Image(mark, "ui/disc.png", kAccent);
  Image(Node(e, "icon", mark, kCentre, {0, 0}, {40, 40}), "ui/check.png", Color::White());
  mark->SetActive(false);
}

void BuildSelect(engine::Engine& e, GameObject* canvas, UIController* ui) {
  GameObject* panel = Stretch(e, "selectScreenUI", canvas);
  // Darker than the other panels' backdrop: it opens over the game-over texts.
  Image(panel, nullptr, kShade, true);
  ui->selectScreenUI = panel->Self();
  // The body is the panel's first child, its backing image the body's first child.
  GameObject* body = Node(e, "body", panel, kCentre, {0, 0}, {640, 860});
  // Solid: it opens over the game-over screen, which must not show through.
  Sliced(Stretch(e, "bg", body), "ui/panel_solid.png", kPanelBorder, Color::White());

  GameObject* planesPage = Node(e, "select_plane_contain", body, kCentre, {0, 0}, {600, 780});
  ui->select_plane_contain = RectOf(planesPage);
  Label(e, "title", planesPage, {0, 345}, {560, 90}, 48, Helper::Lanugage("选择飞机", "Choose A Plane"));
  ui->plane_locks = RectOf(AddLocks(e, planesPage, GameData::kPlaneCount, Cell));
  GameObject* planes = Node(e, "plane_contain", planesPage, kCentre, {0, 0}, {600, 500});
  ui->plane_contain = RectOf(planes);
  for (int k = 0; k < GameData::kPlaneCount; ++k) {
    GameObject* slot = Node(e, ("plane_" + std::to_string(k + 1)).c_str(), planes, kCentre, Cell(k), {150, 150});
    GameObject* btn = Node(e, "btn", slot, kCentre, {0, 0}, {150, 150});
    Image(btn, "ui/disc.png", kCool, true);
    btn->AddComponent<engine::Button>();  // UIController wires it to the plane id
    Image(Node(e, "ship", btn, kCentre, {0, 0}, {75, 100}), ArrowController::SkinImage(k + 1).c_str(), Color::White());
    AddCheckmark(e, btn);
  }

  // The effect page's children are exactly its tiles, child j the effect of value j, so
  // its title is the page's own text and it has no lock marks.
  GameObject* effectsPage = Node(e, "select_effect_contain", body, kCentre, {0, 0}, {600, 780});
  ui->select_effect_contain = RectOf(effectsPage);
  auto* effectsTitle = effectsPage->AddComponent<engine::Text>();
  effectsTitle->text = Helper::Lanugage("选择环境", "Choose An Environment");
  effectsTitle->fontSize = 44;
  effectsTitle->alignment = engine::TextAnchor::UpperCenter;
  effectsTitle->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  effectsTitle->raycastTarget = false;
  const char* const previews[GameData::kEnvironmentCount] = {"ui/effect_normal.png", "ui/effect_gray.png",
                                                             "ui/effect_yellow.png", "ui/effect_dark.png",
                                                             "ui/effect_sketch.png"};
  for (int j = 0; j < GameData::kEnvironmentCount; ++j) {
    GameObject* tile = Node(e, ("effect_" + std::to_string(j)).c_str(), effectsPage, kCentre, CellOfFive(j), {150, 150});
    Image(tile, previews[j], Color::White(), true);
    AddCheckmark(e, tile);
    tile->AddComponent<engine::Button>()->onClick.AddListener([self = ui->Self<UIController>(), j] {
      if (UIController* u = self.Get()) u->OnClickChangeEffect(j);
    });
  }
  effectsPage->SetActive(false);
  // The effect page's locks sit beside it (its children are its tiles), shown with it.
  GameObject* effectLocks = AddLocks(e, body, GameData::kEnvironmentCount, CellOfFive);
  ui->effect_locks = RectOf(effectLocks);
  effectLocks->SetActive(false);

  engine::Button* next = RoundButton(e, "select_next_btn", body, kCentre, {0, -345}, 100, "ui/arrow_right.png", kCool);
  Bind(next, ui, &UIController::OnClickSelectNext);
  ui->select_next_btn = next->Self<engine::Button>();
  // On the corner, clear of the longer page title.
  Bind(RoundButton(e, "close", body, kCentre, {310, 425}, 80, "ui/close.png", kDisc), ui,
       &UIController::OnCloseSelectScreen);
  panel->SetActive(false);
}

std::shared_ptr<engine::Material> MakeMaterial(const std::shared_ptr<engine::Shader>& shader) {
  return std::make_shared<engine::Material>(shader);
}

}  // namespace

EffectController* MainSceneUi::AddColourEffects(GameObject* camera) {
  camera->AddComponent<BaseEffect>();
  auto* fx = camera->AddComponent<EffectController>();
  engine::ShaderStore* store = engine::RenderSystem::Get().shaders();
  auto find = [store](const char* name) { return store ? store->Find(name) : nullptr; };
  fx->gray = find(EffectController::kGrayShader);
  fx->yellow = find(EffectController::kYellowShader);
  fx->dark = find(EffectController::kDarkShader);
  fx->pencle = find(EffectController::kPencilShader);
  fx->gray_material = MakeMaterial(fx->gray);
  fx->gray_material->SetFloat("_Contrast", 1.15f);
  fx->yellow_material = MakeMaterial(fx->yellow);
  fx->yellow_material->SetColor("_Shadow", Color::Hex(0x2A1E05));
  fx->yellow_material->SetColor("_Light", Color::Hex(0xFFE27A));
  fx->drak_material = MakeMaterial(fx->dark);
  fx->drak_material->SetColor("_Tint", Color{0.38f, 0.4f, 0.55f, 1});
  fx->drak_material->SetFloat("_Vignette", 0.45f);
  fx->pencle_material = MakeMaterial(fx->pencle);
  fx->pencle_material->SetColor("_Paper", Color::Hex(0xF2EEE4));
  fx->pencle_material->SetColor("_Ink", Color::Hex(0x3A3A3A));
  fx->pencle_material->SetFloat("_Strength", 3.0f);
  fx->pencle_material->SetFloat("_Hatch", 6.0f);
  return fx;
}

MainSceneUiObjects MainSceneUi::Build(engine::Engine& e, GameObject* camera) {
  MainSceneUiObjects out;
  GameObject* canvas = e.CreateGameObject(kCanvasName);
  canvas->AddComponent<engine::RectTransform>();
  // The whole 720x1280 layout stays on screen on every shape; the canvas grows past it.
  canvas->AddComponent<engine::Canvas>()->screenMatchMode = engine::Canvas::ScreenMatchMode::Expand;
  UIController* ui = canvas->AddComponent<UIController>();
  out.ui = ui;

  // Root of the play field, hidden behind the game-over screen. The level's pieces may
  // go under it; the plane and the start circle stay where the world builder put them.
  ui->level = e.CreateGameObject(kLevelName)->Self();

  // Later siblings draw on top: the HUD lowest, the selection and revive panels highest.
  out.scoreText = BuildHud(e, canvas, ui);
  BuildPrompt(e, canvas, ui);
  BuildGameOver(e, canvas, ui);
  BuildTopButtons(e, canvas, ui);
  BuildPause(e, canvas, ui);
  BuildSelect(e, canvas, ui);
  ui->RankScreen = RankPanel::Build(e, canvas)->Self();
  ui->AcheScreen = GoalsPanel::Build(e, canvas)->Self();
  ui->AdsScreen = ReviveOfferPanel::Build(e, canvas)->Self();

  if (camera) out.effects = AddColourEffects(camera);
  return out;
}

}  // namespace orbit
