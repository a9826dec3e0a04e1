#include "engine/app/FrameTimeHistogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using engine::FrameTimeHistogram;

namespace {

TEST(FrameTimeHistogramTest, PercentilesMatchTheSortedTimesToOnePercent) {
  // Frame times over five orders of magnitude (from a microsecond), with a slow tail.
  std::mt19937 rng(3);
  std::lognormal_distribution<float> times(-2.f, 1.5f);
  std::vector<float> all;
  FrameTimeHistogram h;
  for (int i = 0; i < 200000; ++i) {
    float ms = std::max(times(rng), 1e-3f);
    all.push_back(ms);
    h.Add(ms);
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(h.count(), all.size());
  for (double p : {0.0, 1.0, 50.0, 95.0, 99.0, 99.9, 100.0}) {
    auto idx = static_cast<size_t>(p / 100 * static_cast<double>(all.size() - 1) + 0.5);
    EXPECT_NEAR(h.Percentile(p), all[idx], all[idx] * 0.01) << p;
  }
}

TEST(FrameTimeHistogramTest, EdgesAndNoFrames) {
  FrameTimeHistogram h;
  EXPECT_EQ(h.Percentile(50), 0);
  h.Add(0);       // a frame too short to time lands in the first bucket
  h.Add(1e9f);    // one beyond the last bucket lands in the last
  EXPECT_LT(h.Percentile(0), 2 * FrameTimeHistogram::kSmallestMs);
  EXPECT_GT(h.Percentile(100), 9e5);
}

}  // namespace
