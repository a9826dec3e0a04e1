// Frame cost of the main scene without drawing: the plane riding the start circle in a
// field of 12 circles and 12 turning spikes (about three level pieces).
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/app/Harness.h"
#include "play/ArrowController.h"
#include "play/SpikeController.h"
#include "scenes/MainScene.h"

namespace {

void BM_MainSceneRidingFrame(benchmark::State& state) {
  engine::Harness h;
  orbit::MainSceneObjects scene;
  h.engine().RegisterScene(orbit::MainScene::kName, [&](engine::Engine& e) { scene = orbit::MainScene::Populate(e); });
  h.LoadScene(orbit::MainScene::kName);
  for (int i = 0; i < 12; ++i) {
    orbit::MainScene::PlaceCircle(h.engine(), scene.circleTemplates[i % 4], (i % 3) * 3.f - 3, 2.f + i * 2.5f);
    h.engine().Instantiate(scene.spikeTemplate->gameObject(), engine::Vector3{(i % 2) * 4.f - 2, 3.f + i * 2.5f, 0},
                           engine::Vector3{});
  }
  h.RunFrames(30);
  for (auto _ : state) h.Step(1.f / 60.f);
  state.SetLabel(scene.arrow->circle ? "riding" : "not riding");
}
BENCHMARK(BM_MainSceneRidingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
