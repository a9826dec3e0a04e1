#include "scenes/ReviveOfferPanel.h"

#include <string>

#include "engine/render/Assets.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "screens/CountDownRing.h"
#include "vrellib/Helper.h"

namespace orbit {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kBackdrop = Color(0.02f, 0.03f, 0.08f, 0.62f);
constexpr Color kAccent = Color::Hex(0xFFB43A);      // the crash burst's orange
constexpr Color kWatchFace = Color::Hex(0x3DD68C);   // go: the one button to press
constexpr Color kInk = Color::Hex(0x10142A);         // the panel's own dark, on light faces
constexpr Color kQuiet = Color(1, 1, 1, 0.16f);
constexpr float kPanelBorder = 48;  // panel.png's plain edge, in sprite pixels

// A RectTransform anchored at the parent's centre.
engine::RectTransform* Place(GameObject* go, Vector2 position, Vector2 size) {
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return rect;
}

engine::UiImage* Picture(engine::Engine& e, GameObject* parent, const char* name, const char* image, Vector2 position,
                         Vector2 size, Color color) {
  GameObject* go = e.CreateGameObject(name, parent);
  Place(go, position, size);
  auto* picture = go->AddComponent<engine::UiImage>();
  picture->sprite = engine::Assets::LoadSprite(image);
  picture->color = color;
  picture->preserveAspect = true;
  picture->raycastTarget = false;
  return picture;
}

engine::Text* Label(engine::Engine& e, GameObject* parent, const char* name, const std::string& text, Vector2 position,
                    Vector2 size, int fontSize, Color color) {
  GameObject* go = e.CreateGameObject(name, parent);
  Place(go, position, size);
  auto* label = go->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  label->raycastTarget = false;
  return label;
}

// The count-down: a faint track, the sweeping ring over it and the number inside.
void BuildCountDown(engine::Engine& e, GameObject* contain) {
  constexpr Vector2 kAt{0, 50};
  constexpr Vector2 kRing{250, 250};
  Picture(e, contain, "TimeTrack", "ui/ring.png", kAt, kRing, kQuiet);
  engine::UiImage* ring = Picture(e, contain, "TimeRing", "ui/ring.png", kAt, kRing, kAccent);
  ring->type = engine::UiImage::Type::Filled;
  ring->fillMethod = engine::UiFillMethod::Radial360;
  ring->fillOrigin = 2;  // from the top, as a clock hand runs
  ring->fillClockwise = true;
  engine::Text* time = Label(e, contain, "Time", "5", kAt, kRing, 120, Color::White());
  ring->gameObject()->AddComponent<CountDownRing>()->source = time->Self<engine::Text>();
}

// Watch: a green pill with the film icon and what it gives.
void BuildWatchButton(engine::Engine& e, GameObject* contain) {
  GameObject* btn = e.CreateGameObject("btn", contain);
  Place(btn, {0, -170}, {480, 132});
  auto* face = btn->AddComponent<engine::UiImage>();
  face->sprite = engine::Assets::LoadSprite("ui/button.png");
  face->type = engine::UiImage::Type::Sliced;
  face->border = {56, 56, 56, 56};
  face->color = kWatchFace;
  btn->AddComponent<engine::Button>();
  Picture(e, btn, "Icon", "ui/watch_ad.png", {-172, 4}, {84, 84}, kInk);
  Label(e, btn, "Label", vrel::Helper::Lanugage("看广告复活", "Watch to revive"), {44, 4}, {330, 100}, 38, kInk);
}

// Close: a round cross on the panel's top right corner, clear of an advert's own close.
void BuildCloseButton(engine::Engine& e, GameObject* contain) {
  GameObject* btn = e.CreateGameObject("btn_close", contain);
  Place(btn, {ReviveOfferPanel::kPanelWidth / 2 - 30, ReviveOfferPanel::kPanelHeight / 2 - 30}, {96, 96});
  auto* disc = btn->AddComponent<engine::UiImage>();
  disc->sprite = engine::Assets::LoadSprite("ui/disc.png");
  disc->color = Color::Hex(0x2A3052);
  btn->AddComponent<engine::Button>();
  Picture(e, btn, "Icon", "ui/close.png", {0, 0}, {60, 60}, Color::White());
}

}  // namespace

GameObject* ReviveOfferPanel::Build(engine::Engine& e, GameObject* parent) {
  GameObject* root = e.CreateGameObject(kName, parent);
  auto* rootRect = root->AddComponent<engine::RectTransform>();
  rootRect->SetAnchors({0, 0}, {1, 1});
  rootRect->sizeDelta = {0, 0};
  // The backdrop catches every tap, so nothing under the offer is pressed through it.
  root->AddComponent<engine::UiImage>()->color = kBackdrop;

  GameObject* contain = e.CreateGameObject("contain", root);
  Place(contain, {0, 0}, {kPanelWidth, kPanelHeight});
  auto* panel = contain->AddComponent<engine::UiImage>();
  panel->sprite = engine::Assets::LoadSprite("ui/panel.png");
  panel->type = engine::UiImage::Type::Sliced;
  panel->border = {kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder};

  Label(e, contain, "Title", vrel::Helper::Lanugage("继续飞行?", "Keep flying?"), {0, 260}, {480, 90}, 52,
        Color::White());
  BuildCountDown(e, contain);
  BuildWatchButton(e, contain);
  BuildCloseButton(e, contain);

  root->SetActive(false);
  return root;
}

}  // namespace orbit
