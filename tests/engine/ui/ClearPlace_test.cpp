/*
 * Checks the stepwise search for a box height that overlaps no button, and its fallback to the
 * wanted height.
 */
#include "engine/ui/ClearPlace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::ClearPlace;
using engine::Rect;

// A 300x60 box on a 450x800 screen, wanted 125 px above the bottom, in 25 px steps.
TEST(ClearPlace, TheNearestHeightThatCoversNoButton) {
  struct Case {
    const char* what;
    std::vector<Rect> buttons;
    float centre;
  };
  // At 125 the box spans 95 to 155 and hits share, which spans 80 to 150. Heights 50 and 200 are
  // both clear and three steps away; the lower one wins.
  const Rect replay{100, 180, 250, 70}, share{130, 80, 70, 70}, bar{0, 0, 450, 70}, wide{0, 0, 450, 800};
  for (const Case& c : {Case{"nothing in the way", {}, 125},
                        Case{"a button to the side", {{0, 100, 40, 40}}, 125},
                        Case{"a button there: the nearest clear height, below it", {share}, 50},
                        Case{"buttons below and above: clear of them all, higher up", {bar, share, replay}, 300},
                        Case{"every height covered: the usual one", {wide}, 125}}) {
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(ClearPlace::CentreY({300, 60}, {450, 800}, 125, 25, 10, c.buttons), c.centre);
  }
}

}  // namespace
