// Frame cost of the world effects without drawing: particles, trails, animators, a shaker.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/render/Animator.h"
#include "engine/render/Assets.h"
#include "engine/render/CameraShaker.h"
#include "engine/app/Harness.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteTrail.h"

namespace {

using namespace engine;

// Times two effect-heavy worlds through the Harness: one filled with particles, the other with
// animated, trailed and orbiting objects plus a shaking camera. Both benchmarks build their
// objects, run 60 frames untimed so that start-up work stays out of the result, then time single
// steps of 1/60 s. Orbit keeps its objects moving on a circle of radius 3, which gives the trails
// a changing position to follow. It turns by a fixed 0.05 radians per update, so its path depends
// on the number of frames and not on elapsed time.
struct Orbit : Component {
  ENGINE_COMPONENT(Orbit)
 public:
  float angle = 0;
  void Update() override {
    angle += 0.05f;
    transform().SetLocalPosition({std::cos(angle) * 3, std::sin(angle) * 3, 0});
  }
};

// Ten systems of 200 live particles each, refilled as they die.
void BM_ParticlesTwoThousandLive(benchmark::State& state) {
  Harness h;
  for (int i = 0; i < 10; ++i) {
    auto* ps = h.engine().CreateGameObject("sparks")->AddComponent<ParticleSystem>();
    // The cap matches the steady state: 400 particles a second living 0.5 s gives 200 alive, so
    // raising the rate or lifetime alone would just run into this limit.
    ps->maxParticles = 200;
    ps->emissionRate = 400;
    ps->startLifetime = 0.5f;
    ps->gravityModifier = 1;
  }
  h.RunFrames(60);
  for (auto _ : state) h.Step(1.f / 60.f);
  state.SetLabel("time per frame");
}
BENCHMARK(BM_ParticlesTwoThousandLive)->Unit(benchmark::kMicrosecond);

// A hundred objects with a looping three-track clip, a trail each, and a camera shaking.
void BM_AnimatorsTrailsAndShake(benchmark::State& state) {
  Harness h;
  AnimationClip pulse{.name = "Pulse", .length = 0.5f, .loop = true};
  pulse.AddLocalScale("", {{0, {1, 1, 1}}, {0.25f, {1.3f, 1.3f, 1}}, {0.5f, {1, 1, 1}}})
      .AddAlpha("", {{0, 1}, {0.5f, 0.6f}})
      .AddLocalPosition("Child", {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}});
  for (int i = 0; i < 100; ++i) {
    GameObject* go = h.engine().CreateGameObject("piece");
    // The name must stay equal to the "Child" path in the clip's position track.
    h.engine().CreateGameObject("Child", go);
    go->AddComponent<SpriteRenderer>()->sprite = Assets::LoadSprite("sprites/white.png");
    // Starting angles of 0 to 99 radians spread the objects around the circle.
    go->AddComponent<Orbit>()->angle = float(i);
    go->AddComponent<SpriteTrail>();
    go->AddComponent<Animator>()->AddState("Pulse", pulse);
  }
  auto* shaker = h.engine().CreateGameObject("cam")->AddComponent<CameraShaker>();
  for (int i = 0; i < 4; ++i) shaker->StartShake(2, 5, 0);
  h.RunFrames(60);
  for (auto _ : state) h.Step(1.f / 60.f);
  state.SetLabel("time per frame");
}
BENCHMARK(BM_AnimatorsTrailsAndShake)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
