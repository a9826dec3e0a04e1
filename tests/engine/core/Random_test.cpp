#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

using engine::Random;

// The draws are ours, not the standard library's: the browser build (libc++) and the
// native one (libstdc++) must see these same numbers for a seed, or seeded runs part ways.
TEST(Random, RangeDrawsTheSameNumbersOnEveryBuild) {
  std::mt19937 rng(7);
  std::vector<int> drawn;
  for (int i = 0; i < 8; ++i) drawn.push_back(Random::Range(rng, 0, 9));
  // Each is mt19937's word mod 10 (no word of seed 7 here falls in the redrawn tail).
  std::mt19937 words(7);
  std::vector<int> expected;
  for (int i = 0; i < 8; ++i) expected.push_back(static_cast<int>(words() % 10u));
  EXPECT_EQ(drawn, expected);
}

TEST(Random, RangeBounds) {
  struct Case {
    int lo, hi;
  };
  std::mt19937 rng(11);
  for (const Case& c : {Case{3, 3}, Case{5, 2}, Case{-4, 4}, Case{0, 1}, Case{INT32_MIN, INT32_MAX}}) {
    SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
    for (int i = 0; i < 2000; ++i) {
      int v = Random::Range(rng, c.lo, c.hi);
      if (c.hi <= c.lo) {
        ASSERT_EQ(v, c.lo);
      } else {
        ASSERT_GE(v, c.lo);
        ASSERT_LE(v, c.hi);
      }
    }
  }
}

// Equally likely values: chi-square over a span that does not divide 2^32.
TEST(Random, RangeIsUniform) {
  std::mt19937 rng(20261225);
  constexpr int kRuns = 70000;
  std::array<int, 7> counts{};
  for (int i = 0; i < kRuns; ++i) ++counts[static_cast<size_t>(Random::Range(rng, 0, 6))];
  double expected = kRuns / 7.0, chi2 = 0;
  for (int n : counts) chi2 += (n - expected) * (n - expected) / expected;
  // 6 degrees of freedom: 22.46 is the 0.1 % tail.
  EXPECT_LT(chi2, 22.46);
}
