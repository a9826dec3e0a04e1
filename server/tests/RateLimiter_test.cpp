#include "RateLimiter.h"

#include <gtest/gtest.h>

namespace orbit::server {
namespace {

using namespace std::chrono_literals;

TEST(RateLimiter, BurstThenRefillPerAddress) {
  RateLimiter limiter(4);
  auto now = RateLimiter::Clock::now();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", now)) << i;
  EXPECT_FALSE(limiter.Allow("10.0.0.1", now));
  EXPECT_TRUE(limiter.Allow("10.0.0.2", now));  // another address has its own bucket
  EXPECT_FALSE(limiter.Allow("10.0.0.1", now + 200ms));
  EXPECT_TRUE(limiter.Allow("10.0.0.1", now + 250ms));  // a quarter second brings one back
  EXPECT_FALSE(limiter.Allow("10.0.0.1", now + 250ms));
  // A long pause refills only up to the burst.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", now + 60s)) << i;
  EXPECT_FALSE(limiter.Allow("10.0.0.1", now + 60s));
}

TEST(RateLimiter, SlowRatesStillAllowOne) {
  RateLimiter limiter(0.5);
  auto now = RateLimiter::Clock::now();
  EXPECT_TRUE(limiter.Allow("a", now));
  EXPECT_FALSE(limiter.Allow("a", now + 1s));
  EXPECT_TRUE(limiter.Allow("a", now + 2s));
}

TEST(RateLimiter, ZeroMeansNoLimit) {
  RateLimiter limiter(0);
  auto now = RateLimiter::Clock::now();
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limiter.Allow("a", now));
}

}  // namespace
}  // namespace orbit::server
