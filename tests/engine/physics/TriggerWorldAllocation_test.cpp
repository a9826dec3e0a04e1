// Counts heap allocations around steady-state trigger steps: operator new through the shared
// test counter, and under the sanitizers also malloc, which Box2D uses directly.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "engine/physics/TriggerWorld.h"
#include "support/AllocationCounter.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
// Defined only where the compiler reports the address sanitizer, whose allocator offers malloc
// hooks. In other builds g_mallocs stays at 0 and so does Mallocs().
#define ORBIT_COUNT_MALLOC 1
#endif
#endif

namespace {

// Atomic because the hook runs on whichever thread calls malloc.
std::atomic<bool> g_countMalloc{false};
std::atomic<long> g_mallocs{0};

#ifdef ORBIT_COUNT_MALLOC
// Runs inside the allocator, so it must not allocate itself; it only bumps a counter, and only
// while a count is open.
void MallocHook(const volatile void*, std::size_t) {
  if (g_countMalloc.load(std::memory_order_relaxed)) g_mallocs.fetch_add(1, std::memory_order_relaxed);
}
void FreeHook(const volatile void*) {}
// The initialiser exists for its side effect: it installs the hooks before main runs.
const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(&MallocHook, &FreeHook);
#endif

// Counts allocations from construction to destruction. The malloc flag and total are global, so
// only one of these may be alive at a time: a second would reset the total, and the first to die
// would stop the count for both. Copying is barred for the same reason.
class AllocationCount {
 public:
  AllocationCount() {
    // Zeroed before counting is switched on, so nothing from an earlier count is carried over.
    g_mallocs = 0;
    g_countMalloc = true;
  }
  ~AllocationCount() { g_countMalloc = false; }
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;
  long News() const { return static_cast<long>(scope_.Count()); }
  long Mallocs() const { return g_mallocs.load(); }

 private:
  testsupport::AllocationScope scope_;
};

}  // namespace

namespace engine {
namespace {

// The pointer is volatile so that the compiler has to store it and cannot drop the new and delete
// pair as unused.
std::vector<int>* volatile g_sink = nullptr;

#ifdef ORBIT_COUNT_MALLOC
void* volatile g_raw = nullptr;
#endif

// Proves that the counters work at all; without this, a dead counter would let the zero checks in
// the next test pass.
TEST(TriggerWorldAllocationTest, CounterSeesAllocations) {
  AllocationCount count;
  g_sink = new std::vector<int>(100);
  delete g_sink;
  g_sink = nullptr;
  EXPECT_GT(count.News(), 0);
#ifdef ORBIT_COUNT_MALLOC
  long before = count.Mallocs();
  g_raw = std::malloc(16);
  std::free(g_raw);
  EXPECT_GT(count.Mallocs(), before);
#endif
}

// A short level: 500 static pieces, a two-collider plane and a circling pickup that cross
// them, teleport back every period and switch a collider off and on again.
TEST(TriggerWorldAllocationTest, SteadyStepsAndQueriesDoNotAllocate) {
  TriggerWorld world;
  for (int i = 0; i < 500; ++i) {
    // Ten columns from x = -4.5 to 4.5 and fifty rows 1.5 apart. Shape kinds rotate by i % 3 and
    // layers by i % 4, so the movers meet mixed pairs.
    float x = static_cast<float>(i % 10) - 4.5f, y = static_cast<float>(i / 10) * 1.5f;
    TriggerShape shape = i % 3 == 0   ? TriggerShape{CircleShape{.radius = 0.3f}}
                         : i % 3 == 1 ? TriggerShape{BoxShape{.size = {0.6f, 0.2f}}}
                                      : TriggerShape{PolygonShape{
                                            .points = {Vector2{0, 0.3f}, {-0.3f, -0.2f}, {0.3f, -0.2f}},
                                            .count = 3}};
    world.CreateCollider({.shape = shape, .transform = {.position = {x, y}, .rotation = 15.f * i}, .layer = i % 4});
  }
  BodyId plane = world.CreateBody({.position = {0, -2}, .velocity = {0, 30}});
  ColliderId nose = world.CreateCollider(
      {.shape = CircleShape{.radius = 0.2f}, .transform = {.position = {0, -1.8f}}, .body = plane});
  world.CreateCollider({.shape = BoxShape{.size = {0.4f, 0.3f}}, .transform = {.position = {0, -2}}, .body = plane});
  BodyId pickup = world.CreateBody({.position = {-5, 10}, .velocity = {8, 0}});
  world.CreateCollider({.shape = CircleShape{.radius = 0.5f}, .transform = {.position = {-5, 10}}, .layer = 2, .body = pickup});

  // Handed to each OverlapPoint call, so the capacity gained in the warm-up is kept for the
  // counted run.
  std::vector<ColliderId> found;
  // Mask 0b1011 admits layers 0, 1 and 3 and drops layer 2, the pickup's. The skip call drops the
  // plane's own nose, which sits near the query point.
  QueryFilter filter{.layerMask = 0b1011u, .skip = [&](ColliderId id, void*) { return id == nose; }};
  const TriggerShape probe = PolygonShape{.points = {Vector2{0.3f, 0}, {-0.2f, 0.15f}, {-0.2f, -0.15f}}, .count = 3};
  long events = 0;
  auto period = [&] {
    for (int step = 0; step < 150; ++step) {
      // The nose is off from step 25 to 30, 75 to 80 and 125 to 130, so exits and fresh enters
      // fall inside the counted run.
      if (step % 50 == 25) world.SetColliderEnabled(nose, false);
      if (step % 50 == 30) world.SetColliderEnabled(nose, true);
      world.Step(TriggerWorld::kFixedStep);
      events += static_cast<long>(world.Events().size());
      world.ClearEvents();
      Vector2 at = world.BodyPosition(plane);
      world.OverlapPoint(at, found, filter);
      world.RayCast(at, {0, 5}, filter);
      world.ShapeCast(probe, {.position = at, .rotation = 90}, {0, 5}, filter);
    }
    // Back to the starting poses so the next period follows the same path. Velocities need no
    // reset, as nothing here changes them.
    world.SetBodyPose(plane, {0, -2}, 0);
    world.SetBodyPose(pickup, {-5, 10}, 0);
  };
  period();  // warm-up: buffers grow to their size here
  // Drops the warm-up's events, so the check at the end speaks for the counted period alone.
  events = 0;
  AllocationCount count;
  period();
  EXPECT_EQ(count.News(), 0);
  EXPECT_EQ(count.Mallocs(), 0);
  // Guards against an idle run, which would also allocate nothing.
  EXPECT_GT(events, 100);  // the run did cross pieces
}

}  // namespace
}  // namespace engine
