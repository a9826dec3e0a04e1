/*
 * Tests the cache of top list texts with times passed in by hand, so expiry needs no sleeping. A
 * caller first asks Find, and after a miss hands the generation it got to Store. OnStored reports
 * a new score and may drop a list or outdate a generation already handed out.
 */
#include "TopListCache.h"

#include <gtest/gtest.h>

namespace orbit::server {
namespace {

using namespace std::chrono_literals;
using Clock = TopListCache::Clock;

std::shared_ptr<const std::string> Text(const char* text) { return std::make_shared<const std::string>(text); }

TEST(TopListCache, KeepsAListUntilItExpires) {
  TopListCache cache(1000ms, 3);
  auto now = Clock::now();
  auto miss = cache.Find(1, now);
  EXPECT_FALSE(miss.text);
  cache.Store(1, miss.generation, Text("a"), 3, 10, now);
  ASSERT_TRUE(cache.Find(1, now + 999ms).text);
  EXPECT_EQ(*cache.Find(1, now + 999ms).text, "a");
  EXPECT_FALSE(cache.Find(2, now).text);
  EXPECT_FALSE(cache.Find(1, now + 1000ms).text);
}

TEST(TopListCache, OnlyAScoreThatEntersTheListDropsIt) {
  TopListCache cache(1000ms, 3);
  auto now = Clock::now();
  cache.Store(1, cache.Find(1, now).generation, Text("full"), 3, 10, now);
  // The list holds 3 of 3 places and ends at 10, so 9 stays below it, and 50 belongs to another
  // key.
  cache.OnStored(1, 9);
  cache.OnStored(1, 10);  // ties with the last place but arrives later: below the list
  cache.OnStored(2, 50);
  EXPECT_TRUE(cache.Find(1, now).text);
  cache.OnStored(1, 11);
  EXPECT_FALSE(cache.Find(1, now).text);

  // A list that is not full takes any score.
  cache.Store(1, cache.Find(1, now).generation, Text("short"), 2, 10, now);
  // Only 2 of 3 places are taken, so even 0 gets in.
  cache.OnStored(1, 0);
  EXPECT_FALSE(cache.Find(1, now).text);
}

TEST(TopListCache, AListReadBeforeAChangeIsNotKept) {
  TopListCache cache(1000ms, 3);
  auto now = Clock::now();
  auto miss = cache.Find(1, now);
  cache.OnStored(1, 5);  // lands while the list is being read
  // The generation dates from before OnStored, which keeps this text out.
  cache.Store(1, miss.generation, Text("stale"), 3, 10, now);
  EXPECT_FALSE(cache.Find(1, now).text);
}

TEST(TopListCache, ZeroTimeToLiveCachesNothing) {
  TopListCache cache(0ms, 3);
  auto now = Clock::now();
  cache.Store(1, cache.Find(1, now).generation, Text("a"), 3, 10, now);
  EXPECT_FALSE(cache.Find(1, now).text);
}

}  // namespace
}  // namespace orbit::server
