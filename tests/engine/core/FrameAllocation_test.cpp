/*
 * Counts heap allocations while 64 pooled objects move and wait in coroutines, and expects none
 * once the scene has settled.
 */
#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/core/ObjectPool.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {
// Moves its object and waits on a routine each frame: the usual steady-state work.
struct Mover : Component {
  ENGINE_COMPONENT(Mover)
 public:
  void Start() override {
    // The object is passed as a parameter because a coroutine keeps its parameters in its own
    // frame; captures would stay in the temporary lambda, which is gone at the first resume.
    StartCoroutine("Tick", [](Mover* self) -> Routine {
      for (;;) {
        co_await WaitForSeconds{0.1f};
        self->ticks++;
      }
    }(this));
  }
  void Update() override { transform().Translate({0, 0.01f, 0}); }
  int ticks = 0;
};
}  // namespace

TEST(FrameAllocation, SteadyStateFramesOfAPooledSceneAllocateNothing) {
  Harness h;
  GameObject* tmpl = h.engine().CreateTemplate("mover");
  tmpl->AddComponent<Mover>();
  ObjectPool pool;
  pool.CreatePool(tmpl, 64);
  GameObject* parent = h.engine().CreateGameObject("root");
  for (int i = 0; i < 64; ++i) pool.Get(tmpl, parent, {float(i), 0, 0}, {});
  h.RunFrames(30);  // warm-up: first-frame hooks, routine slots, vectors reach size
  testsupport::AllocationScope scope;
  // At 1/60 s a frame this is two seconds, so each 0.1 s wait ends and restarts many times.
  h.RunFrames(120);
  EXPECT_EQ(scope.Count(), 0u);
}

TEST(FrameAllocation, CounterSeesAnAllocation) {
  testsupport::AllocationScope scope;
  auto* p = new std::vector<int>(3);
  delete p;
  EXPECT_GE(scope.Count(), 2u) << "without this the steady-state check could not fail";
}
