// What the game makes of a standing answer, and the world line it writes.
#include "screens/WorldStanding.h"

#include <gtest/gtest.h>

namespace {

using orbit::WorldStanding;

// The rank must lie from 1 to the total, both ends included: 1 of 1 passes, 0 and 16 of 15 do not.
// Numbers are not coerced, so a quoted 3 and a 3.5 are refused, and text that is not JSON gives an
// empty result.
TEST(WorldStanding, TakesOnlyAStandingWhoseNumbersHoldTogether) {
  struct Case {
    const char* text;
    bool taken;
  };
  for (const Case& c : {
           Case{R"({"rank":1,"of":1,"score":0,"around":[]})", true},
           Case{R"({"rank":3,"of":15,"score":270})", true},  // no rows: the line still shows
           Case{R"({"rank":0,"of":15,"score":270})", false},
           Case{R"({"rank":16,"of":15,"score":270})", false},
           Case{R"({"rank":"3","of":15,"score":270})", false},
           Case{R"({"rank":3.5,"of":15,"score":270})", false},
           Case{R"([{"id":"1","score":2}])", false},
           Case{"not found\n", false},
           Case{"", false},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WorldStanding::Parse(c.text).has_value(), c.taken);
  }
  // Rows stop at the first that is not a row, and at 11.
  auto s = WorldStanding::Parse(
      R"({"rank":2,"of":9,"score":5,"around":[{"rank":1,"id":"a","score":9},{"rank":2,"id":"b","score":5},{"rank":3,"score":4},{"rank":4,"id":"d","score":1}]})");
  // The third row lacks an id, so the list ends after two although the fourth is well formed. The
  // standing itself is still taken.
  ASSERT_TRUE(s);
  ASSERT_EQ(s->around.size(), 2u);
  EXPECT_EQ(s->around[1].id, "b");
}

TEST(WorldStanding, LineGroupsThousandsAndRoundsTheShareUp) {
  struct Case {
    long long rank, of;
    const char* line;
  };
  // Shares round up to whole percents: 1,234 of 56,789 is about 2.17 and shows 3, 11 of 13 is
  // about 84.6 and shows 85, and one in a million still shows 1.
  for (const Case& c : {Case{1, 1, "World #1 of 1 · top 100 %"}, Case{1, 1000000, "World #1 of 1,000,000 · top 1 %"},
                        Case{1234, 56789, "World #1,234 of 56,789 · top 3 %"}, Case{13, 13, "World #13 of 13 · top 100 %"},
                        Case{11, 13, "World #11 of 13 · top 85 %"}}) {
    WorldStanding s;
    s.rank = c.rank;
    s.of = c.of;
    EXPECT_EQ(s.Line(), c.line);
  }
  EXPECT_EQ(WorldStanding::Grouped(999), "999");
  EXPECT_EQ(WorldStanding::Grouped(1000), "1,000");
}

}  // namespace
