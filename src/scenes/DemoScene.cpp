#include "scenes/DemoScene.h"

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

namespace orbit {
namespace {
class Spin : public engine::Component {
  ENGINE_COMPONENT(Spin)
 public:
  float degreesPerSecond = 90;
  void Update() override { transform().Rotate({0, 0, degreesPerSecond * engine::Time::deltaTime()}); }
};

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
  camera->orthographicSize = 8;
  AddSprite(e, "bg", "bg/bg_1.png", {0, 0, 0}, 2.5f, -10);
  AddSprite(e, "circle", "sprites/circle1.png", {0, -3, 0}, 1.5f, 0);
  AddSprite(e, "circle2", "sprites/circle2.png", {2, 3, 0}, 1.0f, 0);
  AddSprite(e, "spike", "sprites/spike.png", {-2, 1, 0}, 0.8f, 1)->gameObject()->AddComponent<Spin>();
  AddSprite(e, "ship", "hero/ship_1.png", {0, -7 + 1.5f * 1.0f, 0}, 1.0f, 5);
}

}  // namespace orbit
