/*
 * Walks one row of noise in small steps and checks its samples: equal seeds agree exactly,
 * different seeds differ somewhere, values stay within 0 to 1, and close samples have close
 * values.
 */
#include "engine/core/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(PerlinNoise, SmoothRepeatableAndInRange) {
  PerlinNoise a(3), b(3), c(4);
  float lo = 1, hi = 0, biggestStep = 0;
  bool differs = false;
  // Starting from the first sample makes the first step zero instead of a false jump.
  float prev = a.Sample(-20, 0.37f);
  for (float x = -20; x < 20; x += 0.01f) {
    float v = a.Sample(x, 0.37f);
    EXPECT_EQ(v, b.Sample(x, 0.37f));
    differs |= v != c.Sample(x, 0.37f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    biggestStep = std::max(biggestStep, std::abs(v - prev));
    prev = v;
  }
  EXPECT_GE(lo, 0.f);
  EXPECT_LE(hi, 1.f);
  EXPECT_GT(hi - lo, 0.3f) << "it varies";
  EXPECT_LT(biggestStep, 0.05f) << "no jumps between close samples";
  EXPECT_TRUE(differs) << "the seed matters";
}

}  // namespace
}  // namespace engine
