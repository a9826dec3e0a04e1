/*
 * Builds the start-up picture: a camera with a plain night background and a canvas holding the
 * logo and the title, neither of which catches taps. The LogoUIController on the canvas gets the
 * logo and a callback that prepares the main scene's drawing, and is returned so the caller can go
 * on setting it up.
 */
#include "scenes/LogoScene.h"

#include "engine/core/Engine.h"
#include "engine/render/Assets.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "scenes/MainScene.h"
#include "screens/LogoUIController.h"
#include "vrellib/Helper.h"

namespace orbit {
namespace {

constexpr engine::Color kNight = engine::Color::Hex(0x0B1026);
constexpr engine::Color kTitle = engine::Color::Hex(0xE8F1FF);

engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 position, engine::Vector2 size) {
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return rect;
}

}  // namespace

LogoUIController* LogoScene::Build(engine::Engine& e) {
  engine::GameObject* cam = e.CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<engine::Camera>()->backgroundColor = kNight;

  engine::GameObject* canvas = e.CreateGameObject("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>()->screenMatchMode = engine::Canvas::ScreenMatchMode::Expand;

  engine::GameObject* logoObject = e.CreateGameObject("logo", canvas);
  Place(logoObject, {0, 90}, {440, 440});
  auto* logo = logoObject->AddComponent<engine::UiImage>();
  // MainScene::Build releases this image through the same constant, so the logo must be loaded by
  // it too.
  logo->sprite = engine::Assets::LoadSprite(kLogoImage);
  logo->preserveAspect = true;
  logo->raycastTarget = false;

  engine::GameObject* titleObject = e.CreateGameObject("title", canvas);
  Place(titleObject, {0, -220}, {640, 110});
  auto* title = titleObject->AddComponent<engine::Text>();
  title->text = vrel::Helper::Lanugage("轨道跃迁", "Orbit Leap");
  title->fontSize = 76;
  title->color = kTitle;
  title->alignment = engine::TextAnchor::MiddleCenter;
  title->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  title->raycastTarget = false;

  auto* controller = canvas->AddComponent<LogoUIController>();
  controller->logo = logo->Self<engine::UiImage>();
  // Passed as a callback, so building this scene does none of that work; the call itself returns
  // at once when there is no render context.
  controller->prepare = [] { MainScene::PrepareDrawing(); };
  return controller;
}

}  // namespace orbit
