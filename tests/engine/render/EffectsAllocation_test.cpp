// Steady frames of every world effect at work allocate nothing once warmed up.
#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "engine/render/Assets.h"
#include "engine/render/CameraShaker.h"
#include "engine/app/Harness.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShockWave.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteTrail.h"
#include "support/AllocationCounter.h"

namespace engine {
namespace {

// Keeps the ship moving on a circle of radius 3, so that its trail has a path to leave copies
// along.
struct Circler : Component {
  ENGINE_COMPONENT(Circler)
 public:
  float angle = 0;
  void Update() override {
    angle += 0.05f;
    transform().SetLocalPosition({std::cos(angle) * 3, std::sin(angle) * 3, 0});
  }
};

struct Counter : Component {
  ENGINE_COMPONENT(Counter)
 public:
  int ticks = 0;
  // True only for "Tick": the count is raised before it is tested, so it is never 0 here. A plain
  // number is used because a growing list of names would itself allocate.
  bool CallMethod(std::string_view m) override { return m == "Tick" && ++ticks; }
};

TEST(EffectsAllocation, SteadyFramesOfEveryEffectAllocateNothing) {
  Harness h;
  GameObject* cam = h.engine().CreateGameObject("cam");
  CameraShaker* shaker = cam->AddComponent<CameraShaker>();
  ShockWave* wave = cam->AddComponent<ShockWave>();

  auto* sparks = h.engine().CreateGameObject("sparks")->AddComponent<ParticleSystem>();
  sparks->emissionRate = 200;
  sparks->startLifetime = 0.4f;
  sparks->maxParticles = 100;  // full most of the time: drops as well as births
  sparks->gravityModifier = 0.5f;
  sparks->shape = ParticleSystem::Shape::Circle;

  GameObject* ship = h.engine().CreateGameObject("ship");
  ship->AddComponent<SpriteRenderer>()->sprite = Assets::LoadSprite("sprites/white.png");
  ship->AddComponent<Circler>();
  ship->AddComponent<SpriteTrail>()->maxCopies = 8;
  Counter* counter = ship->AddComponent<Counter>();
  AnimationClip pulse{.name = "Pulse", .length = 0.25f, .loop = true};
  // Drives two kinds of track and a method call in each pass of 15 frames, so the measurement
  // covers them all.
  pulse.AddLocalScale("", {{0, {1, 1, 1}}, {0.25f, {2, 2, 1}}}).AddAlpha("", {{0, 1}, {0.25f, 0.5f}}).CallAt(0.1f, "Tick");
  auto* anim = ship->AddComponent<Animator>();
  anim->AddState("Pulse", pulse).AddState("Rest", pulse).AddAnyStateTransition("swap", "Pulse");

  auto* line = h.engine().CreateGameObject("line")->AddComponent<LineRenderer>();
  line->SetPositionCount(3);

  auto frame = [&](int i) {
    // The 0.35 s shake is over before the next one starts 0.5 s later, so shakes do not pile up.
    if (i % 30 == 0) {
      shaker->ShakeOnce(2, 8, 0.05f, 0.3f);
      wave->Play({0.5f, 0.5f}, 0.3f, 0.5f);
      anim->SetTrigger("swap");
    }
    // Moves one of the three points in turn, so the line's shape keeps changing.
    line->SetPosition(i % 3, {float(i % 7), 1, 0});
    h.Step();
  };
  // Two seconds of warm-up run the block above four times, so buffers can reach their working size
  // before counting starts.
  for (int i = 0; i < 120; ++i) frame(i);

  int ticksBefore = counter->ticks;
  testsupport::AllocationScope scope;
  // Goes on from 120 to keep the 30-frame rhythm; eight more rounds of starts fall inside the
  // measured stretch.
  for (int i = 120; i < 360; ++i) frame(i);
  EXPECT_EQ(scope.Count(), 0u);
  // Without these checks, effects that did nothing would also pass with zero allocations.
  EXPECT_GT(sparks->particleCount(), 50);
  EXPECT_GT(counter->ticks, ticksBefore) << "the animator's calls ran too";
  EXPECT_GT(ship->GetComponent<SpriteTrail>()->visibleCopies(), 0);
}

}  // namespace
}  // namespace engine
