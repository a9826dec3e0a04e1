/*
 * Makes the common objects of the sandbox scenes, each call creating a game object, adding its
 * components and returning the one a caller is likely to adjust. UI pieces hang from the top
 * centre of a parent, so a scene needs its canvas before its labels and images, and negative y
 * values lead down. Sprites get no parent and are placed in world units in front of the camera.
 * Nothing is kept between calls; the engine passed in creates every object.
 */
#include "scenes/sandbox/SandboxKit.h"

#include "engine/render/Assets.h"
#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace orbit {

engine::Camera* SandboxKit::AddCamera(engine::Engine& e) {
  engine::GameObject* go = e.CreateGameObject("Main Camera");
  go->SetTag("MainCamera");
  go->transform().SetPosition({0, 0, -10});
  auto* camera = go->AddComponent<engine::Camera>();
  // This is half the height of the view, so a scene shows 16 world units from top to bottom; the
  // scripted drags count on that figure.
  camera->orthographicSize = 8;
  camera->backgroundColor = engine::Color::Hex(0x16202c);
  return camera;
}

engine::GameObject* SandboxKit::AddCanvas(engine::Engine& e) {
  engine::GameObject* go = e.CreateGameObject("Canvas");
  go->AddComponent<engine::RectTransform>();
  go->AddComponent<engine::Canvas>();
  return go;
}

engine::Text* SandboxKit::AddLabel(engine::Engine& e, engine::GameObject* parent, const std::string& name,
                                   const std::string& text, engine::Vector2 pos, engine::Vector2 size,
                                   int fontSize) {
  engine::GameObject* go = e.CreateGameObject(name, parent);
  auto* rect = go->AddComponent<engine::RectTransform>();
  // With both anchors at one point sizeDelta is the plain size, and the position is an offset from
  // the middle of the parent's top edge: {0, -60} lies 60 below it.
  rect->anchorMin = rect->anchorMax = {0.5f, 1.f};
  rect->anchoredPosition = pos;
  rect->sizeDelta = size;
  auto* t = go->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  // Only a starting value: a scene may change it on the returned text, as the fitted text of the
  // helpers scene does.
  t->alignment = engine::TextAnchor::MiddleCenter;
  return t;
}

engine::UiImage* SandboxKit::AddImage(engine::Engine& e, engine::GameObject* parent, const std::string& name,
                                      const std::string& sprite, engine::Vector2 pos, engine::Vector2 size,
                                      engine::Color color) {
  engine::GameObject* go = e.CreateGameObject(name, parent);
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->anchorMin = rect->anchorMax = {0.5f, 1.f};
  rect->anchoredPosition = pos;
  rect->sizeDelta = size;
  auto* image = go->AddComponent<engine::UiImage>();
  // An empty name skips the load and leaves the image's sprite as the component made it.
  if (!sprite.empty()) image->sprite = engine::Assets::LoadSprite(sprite);
  image->color = color;
  return image;
}

engine::SpriteRenderer* SandboxKit::AddSprite(engine::Engine& e, const std::string& name, const std::string& sprite,
                                              engine::Vector3 pos, float scale, engine::Color color, int order) {
  engine::GameObject* go = e.CreateGameObject(name);
  go->transform().SetPosition(pos);
  go->transform().SetLocalScale({scale, scale, 1});
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  sr->sprite = engine::Assets::LoadSprite(sprite);
  sr->color = color;
  // Higher orders draw over lower ones; the scenes use -10 for the background and 5 for the ship.
  sr->sortingOrder = order;
  return sr;
}

void SandboxKit::AddTitle(engine::Engine& e, engine::GameObject* canvas, const std::string& title,
                          const std::string& caption) {
  AddLabel(e, canvas, "title", title, {0, -60}, {700, 80}, 52);
  // The caption's box is 50 high around -120 and so ends at -145; a scene's own labels have to
  // start below that.
  AddLabel(e, canvas, "caption", caption, {0, -120}, {700, 50}, 26)->color = engine::Color::Hex(0x9fb4c8);
}

}  // namespace orbit
