/*
 * Tests the shape maths under the triggers without a world: building a convex hull, scaling
 * shapes, and casting or sweeping one shape against another. The cast cases use two unit boxes
 * whose centres are 5 apart, so contact distances can be worked out by hand.
 */
#include "engine/physics/internal/TriggerGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using engine::BoxShape;
using engine::CircleShape;
using engine::TriggerGeometry;

namespace {

TEST(TriggerGeometry, HullDropsDuplicateAndCollinearPoints) {
  struct Case {
    std::string name;
    std::vector<b2Vec2> points;
    int expected;  // 0: no polygon (fewer than three points come back)
  };
  const std::vector<Case> cases = {
      {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 3},
      {"square in any order", {{1, 1}, {0, 0}, {1, 0}, {0, 1}}, 4},
      {"point inside dropped", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}, 4},
      {"midpoint of an edge dropped", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 4},
      {"near-duplicate dropped", {{0, 0}, {1, 0}, {1, 0.000001f}, {0, 1}}, 3},
      {"all on a line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0},
      {"two points", {{0, 0}, {1, 0}}, 0},
      {"one point thrice", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, 0},
  };
  for (const Case& c : cases) {
    std::array<b2Vec2, engine::kMaxPolygonPoints> hull{};
    int n = engine::ConvexHull(c.points.data(), static_cast<int>(c.points.size()), hull.data());
    if (c.expected == 0) {
      // Fewer than three points cannot make a polygon; the exact count is left open, and there are
      // no turns to check.
      EXPECT_LT(n, 3) << c.name;
      continue;
    }
    EXPECT_EQ(n, c.expected) << c.name;
    // Counter-clockwise: every turn is to the left.
    for (int i = 0; i < n; ++i) {
      // Indices wrap round, so the turns at the last two points are checked too.
      b2Vec2 a = hull[i], b = hull[(i + 1) % n], next = hull[(i + 2) % n];
      // Strictly greater than zero: a collinear point left in the hull would give a cross product
      // of 0 and fail.
      EXPECT_GT(b2Cross(b - a, next - b), 0) << c.name << " at " << i;
    }
  }
}

TEST(TriggerGeometry, ShapesScaledToNothingAreEmpty) {
  EXPECT_FALSE(TriggerGeometry::Build(BoxShape{}, {1, 1}).Empty());
  // One axis close to zero is enough to empty a box, though the other keeps its full size.
  EXPECT_TRUE(TriggerGeometry::Build(BoxShape{}, {0.000001f, 1}).Empty());
  // A circle takes the larger scale, so one flat axis leaves it whole.
  EXPECT_FALSE(TriggerGeometry::Build(CircleShape{}, {0, 1}).Empty());
  EXPECT_TRUE(TriggerGeometry::Build(CircleShape{}, {0, 0}).Empty());
  EXPECT_TRUE(TriggerGeometry{}.Empty());
}

TEST(TriggerGeometry, CastStopsAtFirstContactAndNotFromInside) {
  TriggerGeometry unit = TriggerGeometry::Build(BoxShape{}, {1, 1});
  b2Transform origin(b2Vec2(0, 0), b2Rot(0));
  b2Transform target(b2Vec2(5, 0), b2Rot(0));
  auto hit = unit.Cast(origin, b2Vec2(10, 0), unit, target);
  ASSERT_TRUE(hit);
  // The centres start 5 apart and the half widths add up to 1, so the faces meet after 4 units: 4
  // / 10 = 0.4. The moving box's right face is then at 4 + 0.5 = 4.5.
  EXPECT_NEAR(hit->fraction, 0.4f, 1e-3f);  // faces meet after 4 of the 10
  EXPECT_NEAR(hit->normal.x, -1, 1e-4f);
  EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
  EXPECT_FALSE(unit.Cast(origin, b2Vec2(3, 0), unit, target));   // stops short
  EXPECT_FALSE(unit.Cast(origin, b2Vec2(-10, 0), unit, target));  // moves away
  EXPECT_FALSE(unit.Cast(target, b2Vec2(1, 0), unit, target));    // starts inside
  // The sweep sees what the end placement misses.
  EXPECT_FALSE(unit.Overlaps(b2Transform(b2Vec2(10, 0), b2Rot(0)), unit, target));
  // Start and end placements are both 5 away from the target, yet the path between them crosses
  // it.
  EXPECT_TRUE(unit.SweptOverlaps(origin, b2Vec2(10, 0), unit, target));
  // Same length of sweep, but upwards, so it stays 5 units to the left of the target.
  EXPECT_FALSE(unit.SweptOverlaps(origin, b2Vec2(0, 10), unit, target));
}

}  // namespace
