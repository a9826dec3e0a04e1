// Drawn frames of the world effects allocate nothing once warmed up: their Draw paths and
// the shock wave's pass, with a real context behind them. Measured against the same scene
// with the effects switched off, so what the frame itself costs is not counted.
#include "engine/render/Assets.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShockWave.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteTrail.h"
#include "engine/gfx/RenderStats.h"
#include "support/AllocationCounter.h"
#include "support/RenderedScene.h"

namespace engine {
namespace {

struct Swinger : Component {
  ENGINE_COMPONENT(Swinger)
 public:
  float angle = 0;
  void Update() override {
    angle += 0.07f;
    transform().SetLocalPosition({std::cos(angle) * 3, std::sin(angle) * 5, 0});
  }
};

using EffectsAllocationTest = RenderedSceneTest;

TEST_F(EffectsAllocationTest, DrawnFramesOfEveryEffectAllocateNothing) {
  auto* wave = camera->gameObject()->AddComponent<ShockWave>();
  auto* sparks = harness->engine().CreateGameObject("sparks")->AddComponent<ParticleSystem>();
  sparks->emissionRate = 300;
  sparks->startLifetime = 0.5f;
  sparks->maxParticles = 120;
  sparks->startSpeedMin = 1;
  sparks->startSpeedMax = 4;
  GameObject* ship = MakeSquare("ship", {0, 0}, 0.8f, Color::White());
  ship->AddComponent<Swinger>();
  ship->AddComponent<SpriteTrail>()->maxCopies = 12;
  auto* line = harness->engine().CreateGameObject("line")->AddComponent<LineRenderer>();
  line->SetPositionCount(4);
  line->endColor = Color{1, 0, 0, 0.5f};

  GameObject* effects[] = {sparks->gameObject(), ship, line->gameObject()};

  auto frame = [&](int i) {
    if (wave->enabled() && i % 20 == 0) wave->Play({0.4f, 0.6f}, 0.25f, 0.5f);
    for (int k = 0; k < 4; ++k) line->SetPosition(k, {float(k) - 2, std::sin(float(i + k)), 0});
    harness->Step();
  };
  auto count = [&](bool on) {
    wave->SetEnabled(on);
    for (GameObject* g : effects) g->SetActive(on);
    for (int i = 0; i < 90; ++i) frame(i);
    testsupport::AllocationScope scope;
    for (int i = 90; i < 210; ++i) frame(i);
    return scope.Count();
  };
  size_t without = count(false);
  size_t with = count(true);
  EXPECT_EQ(with, without);
  EXPECT_GT(RenderStats::Current().quads, 50) << "the effects really drew";
  EXPECT_GE(RenderStats::Current().blits, 1) << "and the wave's pass ran";
}

}  // namespace
}  // namespace engine
