/*
 * Checks the line's point list and its bounds without drawing, on a fresh Harness in each test.
 */
#include "engine/render/LineRenderer.h"

#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(LineRenderer, OutOfRangePositionLogsOnceAndChangesNothing) {
  Harness h;
  auto* line = h.engine().CreateGameObject("line")->AddComponent<LineRenderer>();
  // Setting the count makes both points exist at zero, which the untouched point 0 must still show
  // at the end.
  line->SetPositionCount(2);
  line->SetPosition(1, {2, 3, 0});
  LogCapture log;
  line->SetPosition(2, {9, 9, 0});
  line->SetPosition(-1, {9, 9, 0});
  // One message per bad call: index 2 is just past the end, -1 is below the start.
  EXPECT_EQ(log.Count(), 2) << log.Text();
  EXPECT_TRUE(log.Contains("line"));
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), (Vector3{2, 3, 0}));
  EXPECT_EQ(line->GetPosition(0), (Vector3{}));
}

TEST(LineRenderer, BoundsCoverLocalPointsPlacedByTheObjectAndTheWidth) {
  Harness h;
  auto* line = h.engine().CreateGameObject("line")->AddComponent<LineRenderer>();
  Vector3 points[] = {{0, 0, 0}, {2, 0, 0}};
  line->SetPositions(points);
  line->startWidth = line->endWidth = 0.5f;
  line->useWorldSpace = false;
  line->transform().SetPosition({10, 5, 0});
  Rect b = line->bounds();
  // Padded by the largest mitre, so a sharp join is never culled.
  float pad = 0.25f * LineRenderer::kMiterLimit;
  // Local x runs from 0 to 2, so with the object at 10 the box starts one pad before 10 and ends
  // one pad after 12.
  EXPECT_FLOAT_EQ(b.x, 10 - pad);
  EXPECT_FLOAT_EQ(b.y, 5 - pad);
  EXPECT_FLOAT_EQ(b.width, 2 + 2 * pad);
  EXPECT_FLOAT_EQ(b.height, 2 * pad);
}

}  // namespace
}  // namespace engine
