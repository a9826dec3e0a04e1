/*
 * Builds a small scene that shows sprites, a turning object, text, a button and a ripple over the
 * picture. Build places the camera and sprites first, then a canvas with two titles and the
 * button. Ripples sits on the camera object next to the ShockWave it plays, and is set off both by
 * its own timer in Update and by the button's click listener.
 */
#include "scenes/DemoScene.h"

#include "engine/render/Assets.h"
#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/ShockWave.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace orbit {
namespace {
// Scaling by the frame time keeps the speed the same at any frame rate: at 90 degrees per second,
// a frame of 1/60 s turns it 1.5 degrees.
class Spin : public engine::Component {
  ENGINE_COMPONENT(Spin)
 public:
  float degreesPerSecond = 90;
  void Update() override { transform().Rotate({0, 0, degreesPerSecond * engine::Time::deltaTime()}); }
};

// Sends a ripple across the picture every two seconds and on every button press.
class Ripples : public engine::Component {
  ENGINE_COMPONENT(Ripples)
 public:
  float every = 2;
  void Update() override {
    waited_ += engine::Time::deltaTime();
    if (waited_ < every) return;
    // Starts again from zero, so time beyond the interval is dropped and not carried into the next
    // wait.
    waited_ = 0;
    Ripple();
  }
  // The ShockWave is looked up on this component's own object; without one there the call does
  // nothing.
  void Ripple() {
    if (auto* wave = GetComponent<engine::ShockWave>()) wave->Play({0.5f, 0.35f}, 1.2f, 0.6f);
  }

 private:
  // Starts part full, so the first ripple comes after 0.5 s instead of the full 2.
  float waited_ = 1.5f;
};

// Anchored to the middle of the parent's top edge, so a negative y moves the text down into the
// parent.
engine::Text* AddText(engine::Engine& e, engine::GameObject* parent, const char* name, const char* text,
                      engine::Vector2 pos, int size) {
  auto* go = e.CreateGameObject(name, parent);
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->anchorMin = rect->anchorMax = {0.5f, 1.f};
  rect->anchoredPosition = pos;
  rect->sizeDelta = {680, 110};
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = engine::TextAnchor::MiddleCenter;
  return t;
}

engine::SpriteRenderer* AddSprite(engine::Engine& e, const char* name, const char* path, engine::Vector3 pos,
                                  float scale, int order) {
  auto* go = e.CreateGameObject(name);
  go->transform().SetPosition(pos);
  go->transform().SetLocalScale({scale, scale, 1});
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  sr->sprite = engine::Assets::LoadSprite(path);
  sr->sortingOrder = order;
  return sr;
}
}  // namespace

void DemoScene::Build(engine::Engine& e) {
  auto* cam = e.CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  auto* camera = cam->AddComponent<engine::Camera>();
  // Half the view's height in world units: the picture spans y -8 to 8, and the ship at -5.5
  // stands near the bottom.
  camera->orthographicSize = 8;
  cam->AddComponent<engine::ShockWave>();
  auto* ripples = cam->AddComponent<Ripples>();
  AddSprite(e, "bg", "bg/bg_1.png", {0, 0, 0}, 2.5f, -10);
  AddSprite(e, "circle", "sprites/circle1.png", {0, -3, 0}, 1.5f, 0);
  AddSprite(e, "circle2", "sprites/circle2.png", {2, 3, 0}, 1.0f, 0);
  AddSprite(e, "spike", "sprites/spike.png", {-2, 1, 0}, 0.8f, 1)->gameObject()->AddComponent<Spin>();
  AddSprite(e, "ship", "hero/ship_1.png", {0, -7 + 1.5f * 1.0f, 0}, 1.0f, 5);

  // The UI sits above the ripple: a title in English and Chinese and a button.
  auto* canvasObj = e.CreateGameObject("Canvas");
  canvasObj->AddComponent<engine::RectTransform>();
  canvasObj->AddComponent<engine::Canvas>();
  AddText(e, canvasObj, "title", "Orbit Leap", {0, -120}, 84);
  AddText(e, canvasObj, "title_zh", "轨道飞跃 · 一触即飞", {0, -220}, 56);
  auto* buttonObj = e.CreateGameObject("ripple_button", canvasObj);
  auto* rect = buttonObj->AddComponent<engine::RectTransform>();
  // Anchored to the bottom edge, so y counts upwards here, unlike in the titles.
  rect->anchorMin = rect->anchorMax = {0.5f, 0.f};
  rect->anchoredPosition = {0, 160};
  rect->sizeDelta = {400, 120};
  auto* image = buttonObj->AddComponent<engine::UiImage>();
  image->sprite = engine::Assets::LoadSprite("ui/button.png");
  image->color = engine::Color::Hex(0x2bb3c0);
  auto* button = buttonObj->AddComponent<engine::Button>();
  button->targetGraphic = image->Self<engine::Graphic>();
  // The listener holds a Ref and asks it on each click, so a press after the component is gone
  // does nothing.
  engine::Ref<Ripples> ripplesRef = ripples->Self<Ripples>();
  button->onClick.AddListener([ripplesRef] {
    if (Ripples* r = ripplesRef.Get()) r->Ripple();
  });
  // Replaces the top anchor and fixed size AddText gave. With the anchors on the parent's opposite
  // corners, sizeDelta is what is added to the parent's size, so zero makes the label exactly the
  // button's 400 x 120.
  auto* label = AddText(e, buttonObj, "label", "Ripple", {0, 0}, 52)->GetComponent<engine::RectTransform>();
  label->SetAnchors({0, 0}, {1, 1});
  label->sizeDelta = {0, 0};
}

}  // namespace orbit
