/*
 * Assembles the world-rank panel as a tree of objects under a given parent and leaves it inactive
 * for its owner to show. The root carries the RankController; the helpers store in it handles to
 * the pieces it works on (two row columns, the scroller, the page button and its label) and bind
 * the button presses back to it. Rows start as numbered placeholders, and no score is filled in
 * here. Nothing here clips the list: the title and close bars are built after the window, so they
 * draw over rows that reach past it.
 */
#include "scenes/RankPanel.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "screens/RankController.h"
#include "screens/RankScroll.h"
#include "vrellib/Helper.h"

namespace orbit {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kBackdrop = Color::Hex(0x05070F, 0.9f);
constexpr Color kPage = Color::Hex(0x10142A);
constexpr Color kRowEven = Color::Hex(0x1B2142);
constexpr Color kRowOdd = Color::Hex(0x222A52);
constexpr Color kAccent = Color::Hex(0xFFB43A);
constexpr Color kCool = Color::Hex(0x35C4F0);
constexpr Color kTextSoft = Color::Hex(0xCBD6EC, 0.6f);
// Full width of the 720-unit layout; the 640-wide rows leave 40 free on each side.
constexpr float kWidth = 720;

// Adds the RectTransform, so call it once per object. Where the anchors are apart, size is added
// to the span between them: anchors {0, 0} to {1, 1} with size {0, 0} fill the parent, while equal
// anchors make size the real extent.
engine::RectTransform* Rect(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                            Vector2 size) {
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->SetAnchors(anchorMin, anchorMax);
  rect->pivot = pivot;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return rect;
}

// Without a sprite the image is a plain rectangle; with one, the colour tints it. Taps are ignored
// unless asked for, so decoration doesn't take them from a button.
engine::UiImage* Fill(GameObject* go, Color color, bool catchesTaps = false) {
  auto* image = go->AddComponent<engine::UiImage>();
  image->color = color;
  image->raycastTarget = catchesTaps;
  return image;
}

// Position is measured from the parent's centre to the label's centre. Text wider than its box
// runs past it instead of wrapping.
engine::Text* Label(engine::Engine& e, GameObject* parent, const char* name, const std::string& text, Vector2 position,
                    Vector2 size, int fontSize, Color color, engine::TextAnchor alignment) {
  GameObject* go = e.CreateGameObject(name, parent);
  Rect(go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto* label = go->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = alignment;
  label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  label->raycastTarget = false;
  return label;
}

// A place's row: its number on the left, the score on the right; "-" until a list fills it.
void BuildRow(engine::Engine& e, GameObject* column, int index) {
  // Index counts from 0, names and places from 1: index 0 makes "row_1" showing "No.1". Both
  // columns use this builder, so their rows have the same child names.
  GameObject* row = e.CreateGameObject(("row_" + std::to_string(index + 1)).c_str(), column);
  // Rows hang from the column's top, and y grows upwards, hence the minus: index 2 sits two row
  // steps down.
  Rect(row, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -RankPanel::kRowStep * index}, {640, RankPanel::kRowHeight});
  Fill(row, index % 2 == 0 ? kRowEven : kRowOdd);
  // The two boxes span -290 to -10 and 10 to 290 from the row's centre, so they don't meet and
  // keep 30 clear of the row's ends.
  Label(e, row, "label", "No." + std::to_string(index + 1), {-150, 0}, {280, RankPanel::kRowHeight}, 44, kTextSoft,
        engine::TextAnchor::MiddleLeft);
  Label(e, row, "score", "-", {150, 0}, {280, RankPanel::kRowHeight}, 44, kTextSoft, engine::TextAnchor::MiddleRight);
}

// The second page's column: the player's place and the rows around it, hidden until asked.
void BuildAroundColumn(engine::Engine& e, GameObject* window, RankController* controller) {
  GameObject* column = e.CreateGameObject("around_contain", window);
  // Hangs 20 below the window's top, in the same window as the main column; its height is one step
  // per row.
  auto* rect = Rect(column, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {kWidth, RankPanel::kRowStep * RankPanel::kAroundRows});
  for (int i = 0; i < RankPanel::kAroundRows; ++i) BuildRow(e, column, i);
  controller->around_contain = rect->Self<engine::RectTransform>();
  column->SetActive(false);
}

// The page switch at the close bar's right, clear of the title: "Around me" / "Top 100".
void BuildPageButton(engine::Engine& e, GameObject* bar, RankController* controller) {
  GameObject* button = e.CreateGameObject("btn_page", bar);
  // Anchor and pivot are both on the right edge, so the button keeps 24 from the bar's end at any
  // width. On a 720-wide bar its left edge is 136 right of the centre, clear of the close disc,
  // which reaches 48.
  Rect(button, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {200, 76});
  Fill(button, kCool, true)->sprite = engine::Assets::LoadSprite("ui/button.png");
  // The listener keeps a handle, not the raw pointer, and looks it up on each press, so a press
  // after the controller is gone does nothing.
  button->AddComponent<engine::Button>()->onClick.AddListener([self = controller->Self<RankController>()] {
    if (RankController* panel = self.Get()) panel->OnClickPage();
  });
  engine::Text* label = Label(e, button, "label", vrel::Helper::Lanugage("我的附近", "Around me"), {0, 0}, {180, 72}, 30,
                              Color::White(), engine::TextAnchor::MiddleCenter);
  controller->page_btn = button->Self();
  controller->page_label = label->Self<engine::Text>();
  button->SetActive(false);
}

void BuildTitleBar(engine::Engine& e, GameObject* body) {
  GameObject* bar = e.CreateGameObject("title_bar", body);
  // Stretched across the body's width and hung from its top; the height must match what Build
  // takes off the window's top.
  Rect(bar, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, RankPanel::kTitleBarHeight});
  Fill(bar, kPage);
  engine::Text* title = Label(e, bar, "title", vrel::Helper::Lanugage("世界排名", "World Rank"), {0, 10}, {600, 100},
                              64, Color::White(), engine::TextAnchor::MiddleCenter);
  title->rectTransform()->anchoredPosition = {0, 20};
  GameObject* line = e.CreateGameObject("line", bar);
  Rect(line, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 8}, {640, 6});
  Fill(line, kAccent);
}

// Returns the bar so the page button can be placed on it.
GameObject* BuildCloseBar(engine::Engine& e, GameObject* body, RankController* controller) {
  GameObject* bar = e.CreateGameObject("close_bar", body);
  Rect(bar, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, RankPanel::kCloseBarHeight});
  Fill(bar, kPage);
  GameObject* close = e.CreateGameObject("btn_close", bar);
  Rect(close, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 96});
  auto* disc = Fill(close, kCool, true);
  disc->sprite = engine::Assets::LoadSprite("ui/disc.png");
  close->AddComponent<engine::Button>()->onClick.AddListener([self = controller->Self<RankController>()] {
    if (RankController* panel = self.Get()) panel->OnClickClose();
  });
  GameObject* icon = e.CreateGameObject("icon", close);
  Rect(icon, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60});
  // Takes no taps itself, so a press on the cross reaches the disc's button.
  Fill(icon, Color::White())->sprite = engine::Assets::LoadSprite("ui/close.png");
  return bar;
}

}  // namespace

// The controller is added before the children because the helpers write their handles into it.
GameObject* RankPanel::Build(engine::Engine& e, GameObject* parent) {
  GameObject* root = e.CreateGameObject(kName, parent);
  Rect(root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The backdrop takes every tap, so nothing under the list is pressed through it.
  Fill(root, kBackdrop, true);
  auto* controller = root->AddComponent<RankController>();

  GameObject* body = e.CreateGameObject("body", root);
  Rect(body, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Fill(body, kPage);

  // The window between the bars; the column hangs from its top. Slid up by the controller's
  // start height, the column shows its last rows in the window.
  GameObject* window = e.CreateGameObject("window", body);
  auto* windowRect = Rect(window, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The window first fills the body, then its bottom edge is raised by the close bar and its top
  // edge lowered by the title bar. Changing either bar's height constant moves bar and window
  // together.
  windowRect->SetOffsetMin({0, kCloseBarHeight});
  windowRect->SetOffsetMax({0, -kTitleBarHeight});
  GameObject* column = e.CreateGameObject("rank_contain", window);
  auto* columnRect = Rect(column, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {kWidth, kRowStep * kRows});
  for (int i = 0; i < kRows; ++i) BuildRow(e, column, i);
  controller->rank_contain = columnRect->Self<engine::RectTransform>();
  // Drags and the wheel over the window scroll the column.
  auto* scroll = window->AddComponent<RankScroll>();
  // Only the full list is given to the scroller; the around-me column isn't tied to it here.
  scroll->column = columnRect->Self<engine::RectTransform>();
  controller->scroll = scroll->Self<RankScroll>();

  BuildAroundColumn(e, window, controller);

  // Keep both bars after the window: later siblings draw on top, and these opaque strips hide the
  // rows scrolled beyond it.
  BuildTitleBar(e, body);
  BuildPageButton(e, BuildCloseBar(e, body, controller), controller);
  root->SetActive(false);
  return root;
}

}  // namespace orbit
