// Frame cost of the engine core: 1,000 active objects, each with one component that moves it.
#include <benchmark/benchmark.h>

#include "engine/app/Harness.h"
#include "engine/core/Time.h"

namespace {
struct Drift : engine::Component {
  ENGINE_COMPONENT(Drift)
 public:
  void Update() override { transform().Translate({0, engine::Time::deltaTime(), 0}); }
};

void BM_FrameThousandMovers(benchmark::State& state) {
  engine::Harness h;
  for (int i = 0; i < 1000; ++i) {
    auto* go = h.engine().CreateGameObject("mover");
    go->transform().SetPosition({float(i % 40), float(i / 40), 0});
    go->AddComponent<Drift>();
  }
  h.RunFrames(10);
  for (auto _ : state) h.Step(1.f / 60.f);
  state.SetLabel("ns per frame = time column");
}
BENCHMARK(BM_FrameThousandMovers)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
