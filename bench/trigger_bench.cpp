// Trigger world cost per fixed step and per query on a level-sized world:
// 500 static pieces in a 10-wide column, one body flying up through them.
#include <benchmark/benchmark.h>

#include "engine/physics/TriggerWorld.h"

namespace {

using namespace engine;

constexpr int kPieces = 500;
// Integer division gives 50 rows, and 50 * 1.5 = 75, one row spacing above the last row at 49 *
// 1.5 = 73.5.
constexpr float kLevelTop = kPieces / 10 * 1.5f;

// Shape repeats every 3 pieces and layer every 4, so neighbours differ in both. Piece 13, for
// example, lands in column 3 of row 1 at (-1.5, 1.5) as a box on layer 1.
void BuildLevel(TriggerWorld& world) {
  for (int i = 0; i < kPieces; ++i) {
    float x = static_cast<float>(i % 10) - 4.5f, y = static_cast<float>(i / 10) * 1.5f;
    TriggerShape shape = i % 3 == 0   ? TriggerShape{CircleShape{.radius = 0.3f}}
                         : i % 3 == 1 ? TriggerShape{BoxShape{.size = {0.6f, 0.2f}}}
                                      : TriggerShape{PolygonShape{
                                            .points = {Vector2{0, 0.3f}, {-0.3f, -0.2f}, {0.3f, -0.2f}},
                                            .count = 3}};
    world.CreateCollider(
        {.shape = shape, .transform = {.position = {x, y}, .rotation = 15.f * i}, .layer = i % 4});
  }
}

// The body comes first because the collider needs its id. Both start at y = -2, below the lowest
// row at y = 0.
BodyId AddPlane(TriggerWorld& world, Vector2 velocity) {
  BodyId plane = world.CreateBody({.position = {0.2f, -2}, .velocity = velocity});
  world.CreateCollider({.shape = PolygonShape{.points = {Vector2{0, 0.35f}, {-0.25f, -0.25f}, {0.25f, -0.25f}},
                                             .count = 3},
                        .transform = {.position = {0.2f, -2}},
                        .body = plane});
  return plane;
}

// The argument is the upward speed: a faster body covers more of the column per step, which
// changes how many events a step yields.
void BM_StepOneBody(benchmark::State& state) {
  TriggerWorld world;
  BuildLevel(world);
  BodyId plane = AddPlane(world, {0, static_cast<float>(state.range(0))});
  long events = 0;
  for (auto _ : state) {
    world.Step(TriggerWorld::kFixedStep);
    events += static_cast<long>(world.Events().size());
    // Cleared inside the loop so that events already counted are not added again on the next step.
    world.ClearEvents();
    // Past the top there is nothing left to touch, so the body returns to its start and later
    // steps keep measuring a populated level.
    if (world.BodyPosition(plane).y > kLevelTop) world.SetBodyPose(plane, {0.2f, -2}, 0);
  }
  state.counters["events/step"] =
      benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StepOneBody)->Arg(10)->Arg(30)->Arg(100);

void BM_RayCast(benchmark::State& state) {
  TriggerWorld world;
  BuildLevel(world);
  float y = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(world.RayCast({0.2f, y}, {0, 8}));
    // Steps of 0.37 do not divide the 1.5 row spacing, so the origins fall at varied heights
    // between rows. After about 204 queries y passes 75 and restarts at 0.
    y = y > kLevelTop ? 0 : y + 0.37f;
  }
}
BENCHMARK(BM_RayCast);

void BM_ShapeCast(benchmark::State& state) {
  TriggerWorld world;
  BuildLevel(world);
  // Same outline as the collider in AddPlane; keep the two alike if either changes.
  const TriggerShape plane =
      PolygonShape{.points = {Vector2{0, 0.35f}, {-0.25f, -0.25f}, {0.25f, -0.25f}}, .count = 3};
  float y = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(world.ShapeCast(plane, {.position = {0.2f, y}, .rotation = 20}, {0, 8}));
    y = y > kLevelTop ? 0 : y + 0.37f;
  }
}
BENCHMARK(BM_ShapeCast);

void BM_OverlapPoint(benchmark::State& state) {
  TriggerWorld world;
  BuildLevel(world);
  // Kept outside the loop so the same vector serves each query.
  std::vector<ColliderId> found;
  float y = 0;
  for (auto _ : state) {
    // x = 0.5 is the centre line of column 5, so the rising point passes through pieces as well as
    // the gaps between them.
    benchmark::DoNotOptimize(world.OverlapPoint({0.5f, y}, found));
    y = y > kLevelTop ? 0 : y + 0.37f;
  }
}
BENCHMARK(BM_OverlapPoint);

}  // namespace

BENCHMARK_MAIN();
