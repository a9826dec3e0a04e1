// Steady frames of tweens and sequences, and tweens made on a warmed pool, allocate nothing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/TweenManager.h"
#include "support/AllocationCounter.h"

namespace engine {
namespace {

constexpr float kFrame = 1.f / 60.f;

TEST(TweenAllocation, SteadyFramesAndPooledTweensAllocateNothing) {
  TweenManager tweens;
  std::vector<float> values(300, 0.f);
  int calls = 0;
  for (size_t i = 0; i < 200; ++i) {
    float& v = values[i];
    tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.f, 0.5f)
        .SetLoops(-1, LoopType::Yoyo)
        .OnUpdate([&calls] { ++calls; });
  }
  for (size_t i = 200; i < 220; ++i) {
    float& v = values[i];
    tweens.CreateSequence()
        .Append(tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.f, 0.3f))
        .AppendCallback([&calls] { ++calls; })
        .AppendInterval(0.2f)
        .SetLoops(-1);
  }
  // Short tweens that end and are replaced, so records go back to the pool and out again.
  size_t next = 220;
  auto spawn = [&] {
    float& v = values[next++];
    if (next == values.size()) next = 220;
    tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.f, 0.1f).OnComplete([&calls] { ++calls; });
  };
  for (int frame = 0; frame < 60; ++frame) {
    spawn();
    tweens.Update(kFrame);
  }

  testsupport::AllocationScope scope;
  for (int frame = 0; frame < 240; ++frame) {
    spawn();
    tweens.Update(kFrame);
  }
  EXPECT_EQ(scope.Count(), 0u);
  EXPECT_GT(calls, 0);
}

}  // namespace
}  // namespace engine
