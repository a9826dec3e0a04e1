// Cost of stepping the tween manager, and proof that a steady frame allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counts every heap allocation in this binary.
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
constexpr float kFrame = 1.f / 60.f;

// 1000 endless float tweens, as many fades and bobs as a busy screen has.
void BM_Update1000FloatTweens(benchmark::State& state) {
  engine::TweenManager tweens;
  std::vector<float> values(1000, 0.f);
  for (float& v : values)
    tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.f, 0.7f)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetEase(engine::Ease::InOutSine);
  tweens.Update(kFrame);
  const long before = g_allocations.load();
  for (auto _ : state) {
    tweens.Update(kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  const long during = g_allocations.load() - before;
  state.counters["setup_allocs"] = static_cast<double>(before);  // shows the counter counts
  state.counters["allocs_per_update"] =
      static_cast<double>(during) / static_cast<double>(state.iterations());
  state.counters["ns_per_tween"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 1000.0,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Update1000FloatTweens);

// Churn: every frame 20 short tweens end and 20 new ones start, with callbacks, on
// a pool that has already grown to its peak.
void BM_CreateAndCompleteTweens(benchmark::State& state) {
  engine::TweenManager tweens;
  tweens.Reserve(256);
  std::vector<float> values(200, 0.f);
  int completed = 0;
  size_t next = 0;
  auto spawn = [&] {
    float& v = values[next++ % values.size()];
    tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.f, 10 * kFrame)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([&completed] { ++completed; });
  };
  for (int frame = 0; frame < 30; ++frame) {
    for (int i = 0; i < 20; ++i) spawn();
    tweens.Update(kFrame);
  }
  const long before = g_allocations.load();
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) spawn();
    tweens.Update(kFrame);
  }
  const long during = g_allocations.load() - before;
  state.counters["allocs_per_frame"] =
      static_cast<double>(during) / static_cast<double>(state.iterations());
  state.counters["live"] = tweens.ActiveCount();
  benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_CreateAndCompleteTweens);

}  // namespace

BENCHMARK_MAIN();
