/*
 * Sets up an engine harness, a render system attached to the shared test window and a main camera,
 * then lets tests step one frame and look up pixels by world position. The camera size, the window
 * size and the constants in AtWorld describe the same view and must change together.
 */
#include "support/RenderedScene.h"

#include <cmath>

#include "engine/render/Assets.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void RenderedSceneTest::SetUp() {
  GlTest::SetUp();
  // A failed ASSERT in the base SetUp only leaves that function, so without this check the code
  // below would run with a null window.
  if (HasFatalFailure()) return;
  harness = std::make_unique<Harness>(GlTestContext::kWidth, GlTestContext::kHeight);
  ASSERT_TRUE(RenderSystem::Get().Attach(window_, Assets::Root()));
  GameObject* cam = harness->engine().CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  camera = cam->AddComponent<Camera>();
  // Half the view height: 16 units over 320 pixels gives 20 pixels per unit.
  camera->orthographicSize = 8;
  camera->backgroundColor = Color::Black();
}

void RenderedSceneTest::TearDown() {
  harness.reset();
  GlTest::TearDown();
}

Image RenderedSceneTest::RenderFrame(float dt) {
  Image frame;
  // The callback writes to a local variable, so the capture has to happen within the Step below.
  RenderSystem::Get().RequestCapture([&frame](const Image& img) { frame = img; });
  harness->Step(dt);
  return frame;
}

std::array<uint8_t, 4> RenderedSceneTest::AtWorld(const Image& frame, Vector2 world) {
  // The view's left edge is at -4.5 and its bottom at -8, so world (0, 0) is pixel (90, 160).
  int x = static_cast<int>(std::floor((world.x + 4.5f) * kPixelsPerUnit));
  int y = static_cast<int>(std::floor((world.y + 8.f) * kPixelsPerUnit));
  return At(frame, x, y);
}

GameObject* RenderedSceneTest::MakeSquare(const char* name, Vector2 position, float size, Color color) {
  GameObject* go = harness->engine().CreateGameObject(name);
  go->transform().SetPosition(position);
  auto* sr = go->AddComponent<SpriteRenderer>();
  // white.png is 4 px: at 4 px per unit it is one unit across.
  sr->sprite = Assets::LoadSprite("sprites/white.png", {0.5f, 0.5f}, 4);
  sr->color = color;
  go->transform().SetLocalScale({size, size, 1});
  return go;
}

}  // namespace engine
