/*
 * Builds the goals panel as a tree of UI objects: a backdrop over the parent, a body with title
 * and crash line, six goal rows and a close button. Node, Picture and Label make the parts, and
 * BuildRow puts one row together from them. Build then adds an AchieveController to the root,
 * gives it handles to the rows and the crash line, and wires the close button to it. The finished
 * tree is returned inactive.
 */
#include "scenes/GoalsPanel.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "progress/AchieveController.h"
#include "vrellib/Helper.h"

namespace orbit {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kBackdrop = Color::Hex(0x05070F, 0.7f);
constexpr Color kRowFace = Color::Hex(0x10142A, 0.55f);
constexpr Color kBadge = Color::Hex(0x35C4F0);
constexpr Color kTick = Color::Hex(0x3DD68C);
constexpr Color kTextSoft = Color::Hex(0xCBD6EC);
constexpr float kPanelBorder = 48;  // panel.png's plain edge

// Row labels in goal order; the targets are the controller's.
struct Goal {
  const char* icon;
  const char* chinese;
  const char* english;
};
// The order has to match the controller's type_list, which goes by row position: score, rank,
// crashes, twice over. The numbers here are display text, so changing one does not move the target
// a goal is tested against.
constexpr Goal kGoals[6] = {
    {"ui/play.png", "单局得分 100", "Score 100 in a game"},
    {"ui/rank.png", "世界排名前 20", "World rank top 20"},
    {"ui/replay.png", "坠毁 250 次", "Crash 250 times"},
    {"ui/play.png", "单局得分 200", "Score 200 in a game"},
    {"ui/rank.png", "世界排名前 5", "World rank top 5"},
    {"ui/replay.png", "坠毁 1000 次", "Crash 1000 times"},
};

GameObject* Node(engine::Engine& e, const char* name, GameObject* parent, Vector2 position, Vector2 size) {
  GameObject* go = e.CreateGameObject(name, parent);
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return go;
}

// A null image leaves the sprite unset, giving a face of colour alone. Pictures do not take taps
// by default; a caller that wants them turns raycastTarget back on, as the close button does.
engine::UiImage* Picture(GameObject* go, const char* image, Color color) {
  auto* picture = go->AddComponent<engine::UiImage>();
  if (image) picture->sprite = engine::Assets::LoadSprite(image);
  picture->color = color;
  picture->raycastTarget = false;
  return picture;
}

engine::Text* Label(engine::Engine& e, const char* name, GameObject* parent, const std::string& text, Vector2 position,
                    Vector2 size, int fontSize, Color color, engine::TextAnchor anchor) {
  GameObject* go = Node(e, name, parent, position, size);
  auto* label = go->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = anchor;
  // A line wider than the box runs past its edge instead of wrapping.
  label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  label->raycastTarget = false;
  return label;
}

// A row: the badge with its tick (first child), then the goal's text.
void BuildRow(engine::Engine& e, GameObject* contain, int k) {
  // Rows sit 100 apart around the centre: k = 0 is at 250 and k = 5 at -250. At 88 high they leave
  // gaps of 12 and stay inside the 600 high container.
  GameObject* row = Node(e, ("goal_" + std::to_string(k + 1)).c_str(), contain, {0, 250 - k * 100.f}, {540, 88});
  GameObject* badge = Node(e, "badge", row, {-220, 0}, {76, 76});
  Picture(badge, "ui/disc.png", kBadge);
  Picture(Node(e, "icon", badge, {0, 0}, {50, 50}), kGoals[k].icon, Color::White());
  // The name comes from the controller's own constant, so the two stay in step if it is renamed.
  GameObject* mark = Node(e, AchieveController::kCheckmarkName, badge, {26, -26}, {40, 40});
  Picture(mark, "ui/disc.png", kTick);
  Picture(Node(e, "icon", mark, {0, 0}, {30, 30}), "ui/check.png", Color::White());
  // A goal shows no tick until something turns its mark on.
  mark->SetActive(false);
  // The face goes on the row object itself, not on a child, which leaves the badge as the row's
  // first child.
  Picture(row, nullptr, kRowFace);
  // The language is picked once, while the row is built.
  Label(e, "label", row, vrel::Helper::Lanugage(kGoals[k].chinese, kGoals[k].english), {50, 0}, {400, 80}, 36,
        Color::White(), engine::TextAnchor::MiddleLeft);
}

}  // namespace

GameObject* GoalsPanel::Build(engine::Engine& e, GameObject* parent) {
  GameObject* root = e.CreateGameObject(kName, parent);
  auto* rootRect = root->AddComponent<engine::RectTransform>();
  // Anchored to the parent's opposite corners with no extra size, so the root covers the parent
  // whatever its size.
  rootRect->SetAnchors({0, 0}, {1, 1});
  rootRect->sizeDelta = {0, 0};
  // The backdrop takes the taps, so nothing under the panel is pressed through it.
  root->AddComponent<engine::UiImage>()->color = kBackdrop;

  GameObject* body = Node(e, "body", root, {0, 0}, {620, 940});
  auto* face = body->AddComponent<engine::UiImage>();
  face->sprite = engine::Assets::LoadSprite("ui/panel_solid.png");  // over the game-over screen: solid
  face->type = engine::UiImage::Type::Sliced;
  face->border = {kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder};

  Label(e, "title", body, vrel::Helper::Lanugage("目标", "Goals"), {0, 400}, {520, 90}, 56, Color::White(),
        engine::TextAnchor::MiddleCenter);
  // Left empty here; the controller receives this text through die_text below.
  engine::Text* die = Label(e, "die_text", body, "", {0, 320}, {520, 70}, 40, kTextSoft, engine::TextAnchor::MiddleCenter);
  GameObject* contain = Node(e, "contain", body, {0, -30}, {560, 600});
  for (int k = 0; k < 6; ++k) BuildRow(e, contain, k);

  // The body reaches 310 by 470 from its centre and the button 325 by 485, so it stands 15 out
  // over the top right corner.
  GameObject* close = Node(e, "btn_close", body, {280, 440}, {90, 90});
  // Turns taps on for the disc alone; the icon over it stays off and does not catch them.
  Picture(close, "ui/disc.png", Color::Hex(0x2A3052))->raycastTarget = true;
  Picture(Node(e, "icon", close, {0, 0}, {56, 56}), "ui/close.png", Color::White());
  auto* controller = root->AddComponent<AchieveController>();
  controller->contain = contain->GetComponent<engine::RectTransform>()->Self<engine::RectTransform>();
  controller->die_text = die->Self<engine::Text>();
  // The listener holds a handle instead of a pointer and tests it at each click, so a click after
  // the controller is gone does nothing.
  close->AddComponent<engine::Button>()->onClick.AddListener([self = controller->Self<AchieveController>()] {
    if (AchieveController* c = self.Get()) c->OnClickClose();
  });

  // Hidden last, once the tree is wired; the caller has to activate the root to show the panel.
  root->SetActive(false);
  return root;
}

}  // namespace orbit
