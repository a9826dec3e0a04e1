// Counts heap allocations around steady-state trigger steps. The replaced global operator new
// serves the whole unit_tests binary; it only counts while a test has switched counting on.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/TriggerWorld.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
// Without this define the count covers operator new alone, and code that calls malloc directly
// goes uncounted.
#define ORBIT_COUNT_MALLOC 1
#endif
#endif

namespace {

// Per thread, so allocations made by other threads while a test counts do not disturb its result.
thread_local bool g_counting = false;
// The total is shared by all threads, hence atomic; relaxed order is enough because nothing but
// the number itself is read through it.
std::atomic<long> g_allocations{0};

// Runs inside operator new and the malloc hook, so it must not allocate itself or it would call
// itself again.
void Note() {
  if (g_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
}

// A size of 0 asks malloc for 1 byte: malloc(0) may return null, which would be taken for a
// failure here. With the malloc hook installed one new is noted twice, so the total tells none
// from some rather than an exact number.
void* Allocate(std::size_t size) {
  Note();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Note();
  auto a = static_cast<std::size_t>(align);
  // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 40 bytes at
  // alignment 32 become (40 + 31) / 32 * 32 = 64.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

#ifdef ORBIT_COUNT_MALLOC
// Box2D allocates with malloc, out of operator new's sight; the sanitizer's hooks see it.
void MallocHook(const volatile void*, std::size_t) { Note(); }
void FreeHook(const volatile void*) {}
// The constant exists for its initializer, which installs the hooks during static initialization.
const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(&MallocHook, &FreeHook);
#endif

// Counts for as long as it lives, on the thread that made it. Two must not overlap: the second
// resets the shared total, and the first to go switches counting off. A copy would do the same
// when destroyed, so copying is deleted.
class AllocationCount {
 public:
  AllocationCount() {
    g_allocations = 0;
    g_counting = true;
  }
  ~AllocationCount() { g_counting = false; }
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;
  long Count() const { return g_allocations.load(); }
};

}  // namespace

// The forms of new and delete are replaced together, so that each block comes from malloc or
// aligned_alloc and free can release it.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The nothrow forms report failure as null; an exception leaving a noexcept function would end the
// program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try { return AllocateAligned(size, a); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try { return AllocateAligned(size, a); } catch (...) { return nullptr; }
}
// free needs neither size nor alignment, so the deletes below ignore both.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace engine {
namespace {

// Writing the pointer to a volatile keeps the compiler from dropping the new and delete pair as
// unused.
std::vector<int>* volatile g_sink = nullptr;

// Guards the test below: a counter that never counted would also report zero there.
TEST(TriggerWorldAllocationTest, CounterSeesAllocations) {
  AllocationCount count;
  g_sink = new std::vector<int>(100);
  delete g_sink;
  g_sink = nullptr;
  EXPECT_GT(count.Count(), 0);
}

// A short level: 500 static pieces, a two-collider plane and a circling pickup that cross
// them, teleport back every period and switch a collider off and on again.
TEST(TriggerWorldAllocationTest, SteadyStepsAndQueriesDoNotAllocate) {
  TriggerWorld world;
  // Ten columns from x = -4.5 to 4.5 and fifty rows 1.5 apart; piece 23 is a polygon at (-1.5, 3)
  // on layer 3, turned by 345 degrees.
  for (int i = 0; i < 500; ++i) {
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

  // Declared outside the loop so that its capacity lasts from query to query.
  std::vector<ColliderId> found;
  QueryFilter filter{.layerMask = 0b1011u, .skip = [&](ColliderId id, void*) { return id == nose; }};
  const TriggerShape probe = PolygonShape{.points = {Vector2{0.3f, 0}, {-0.2f, 0.15f}, {-0.2f, -0.15f}}, .count = 3};
  long events = 0;
  auto period = [&] {
    for (int step = 0; step < 150; ++step) {
      // The nose is off from step 25 to 30, 75 to 80 and 125 to 130, so a period ends with it on,
      // as it began.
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
    // Back to the starting poses, so the counted period repeats the warm-up's path.
    world.SetBodyPose(plane, {0, -2}, 0);
    world.SetBodyPose(pickup, {-5, 10}, 0);
  };
  period();  // warm-up: buffers grow to their size here
  // Drops the warm-up's events; the check at the end is about the counted period alone.
  events = 0;
  AllocationCount count;
  period();
  // Read before the checks, so that nothing they allocate gets into the number.
  long allocations = count.Count();
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(events, 100);  // the run did cross pieces
}

}  // namespace
}  // namespace engine
