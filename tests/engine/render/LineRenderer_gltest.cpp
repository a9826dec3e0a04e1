/*
 * Draws lines through a full frame and checks single pixels at chosen world positions. MakeLine
 * builds a line of even width and colour, a test then changes what it needs on the returned
 * component, and RenderFrame draws it. Changes must come before RenderFrame, since the checks read
 * the finished image.
 */
#include "engine/render/LineRenderer.h"

#include <vector>

#include "support/RenderedScene.h"

namespace engine {
namespace {

using LineRendererTest = RenderedSceneTest;

constexpr std::array<uint8_t, 4> kBlack{0, 0, 0, 255};
constexpr std::array<uint8_t, 4> kRed{255, 0, 0, 255};

LineRenderer* MakeLine(Harness& h, std::vector<Vector3> points, float width, Color color) {
  auto* line = h.engine().CreateGameObject("line")->AddComponent<LineRenderer>();
  line->SetPositions(points);
  line->startWidth = line->endWidth = width;
  line->startColor = line->endColor = color;
  return line;
}

TEST_F(LineRendererTest, FillsTheBandBetweenItsPointsAndNothingBeyond) {
  MakeLine(*harness, {{-3, 0, 0}, {3, 0, 0}}, 0.5f, Color::Red());
  Image frame = RenderFrame();
  for (float x : {-2.9f, 0.f, 2.9f}) EXPECT_TRUE(ColorNear(AtWorld(frame, {x, 0}), kRed)) << x;
  // The width is 0.5, so the band reaches 0.25 to either side: 0.2 is inside it and 0.4 outside.
  EXPECT_TRUE(ColorNear(AtWorld(frame, {0, 0.2f}), kRed)) << "inside the half width";
  EXPECT_TRUE(ColorNear(AtWorld(frame, {0, 0.4f}), kBlack)) << "outside the half width";
  EXPECT_TRUE(ColorNear(AtWorld(frame, {3.3f, 0}), kBlack)) << "past the last point";
}

TEST_F(LineRendererTest, CornerIsJoinedWithoutAGapOnItsOuterSide) {
  // Right then up: separate quads per segment would leave the outer corner empty.
  MakeLine(*harness, {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}}, 1.f, Color::Red());
  Image frame = RenderFrame();
  // At width 1 the lower segment ends at x = 2 and the upright one starts at y = -2, so (2.4,
  // -2.4) lies in neither rectangle and only the join can fill it.
  EXPECT_TRUE(ColorNear(AtWorld(frame, {2.4f, -2.4f}), kRed)) << "outer corner";
  EXPECT_TRUE(ColorNear(AtWorld(frame, {2, 1.8f}), kRed));
  EXPECT_TRUE(ColorNear(AtWorld(frame, {0, 0}), kBlack)) << "inside the turn";
}

TEST_F(LineRendererTest, WidthAndColourRunFromStartToEnd) {
  LineRenderer* line = MakeLine(*harness, {{-4, 0, 0}, {4, 0, 0}}, 0, Color::Red());
  line->startWidth = 0.2f;
  line->endWidth = 2.f;
  line->endColor = Color{0, 0, 1, 1};
  Image frame = RenderFrame();
  auto nearStart = AtWorld(frame, {-3.9f, 0}), nearEnd = AtWorld(frame, {3.9f, 0});
  EXPECT_GT(nearStart[0], 200);
  EXPECT_LT(nearStart[2], 55);
  EXPECT_LT(nearEnd[0], 55);
  EXPECT_GT(nearEnd[2], 200);
  // At x = -3.5 the line is 1/16 along, about 0.31 wide, so 0.6 is outside; at x = 3.5 it is about
  // 1.89 wide and covers 0.6.
  EXPECT_TRUE(ColorNear(AtWorld(frame, {-3.5f, 0.6f}), kBlack)) << "thin at the start";
  EXPECT_FALSE(ColorNear(AtWorld(frame, {3.5f, 0.6f}), kBlack)) << "wide at the end";
}

TEST_F(LineRendererTest, LocalPointsFollowTheObject) {
  LineRenderer* line = MakeLine(*harness, {{-1, 0, 0}, {1, 0, 0}}, 0.5f, Color::Red());
  line->useWorldSpace = false;
  line->transform().SetPosition({0, 3, 0});
  // The quarter turn puts the line upright from (0, 2) to (0, 4). Points read as world positions
  // would colour the origin instead.
  line->transform().SetLocalEulerAngles({0, 0, 90});
  Image frame = RenderFrame();
  EXPECT_TRUE(ColorNear(AtWorld(frame, {0, 3.8f}), kRed)) << "turned upright above the origin";
  EXPECT_TRUE(ColorNear(AtWorld(frame, {0.8f, 3}), kBlack));
  EXPECT_TRUE(ColorNear(AtWorld(frame, {0, 0}), kBlack));
}

}  // namespace
}  // namespace engine
