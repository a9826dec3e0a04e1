/*
 * Pins the easing curves by value: each has to start at 0, end at 1, pass through a known midpoint
 * and hold its ends when progress runs outside 0 to 1. One parameterised test walks the table of
 * curves, and a separate test checks the symmetry that a single midpoint cannot show.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct EaseCase {
  Ease ease;
  // Also becomes the test's name suffix, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  float half;  // value at t = 0.5
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, EndpointsAndMidpoint) {
  const EaseCase& c = GetParam();
  EXPECT_NEAR(ApplyEase(c.ease, 0.f), 0.f, 1e-6f) << c.name;
  EXPECT_NEAR(ApplyEase(c.ease, 1.f), 1.f, 1e-6f) << c.name;
  EXPECT_NEAR(ApplyEase(c.ease, 0.5f), c.half, 1e-5f) << c.name;
  // Progress outside the range is clamped, so a late frame cannot overshoot the end.
  EXPECT_NEAR(ApplyEase(c.ease, -0.5f), 0.f, 1e-6f) << c.name;
  EXPECT_NEAR(ApplyEase(c.ease, 1.5f), 1.f, 1e-6f) << c.name;
}

// In and Out of a pair mirror each other, so their midpoints add up to 1, as 0.125 and 0.875 do
// for the cubic. The Back and Elastic values lie outside 0 to 1 on purpose: progress is clamped,
// the result is not.
INSTANTIATE_TEST_SUITE_P(
    AllEases, EaseTest,
    ::testing::Values(EaseCase{Ease::Linear, "Linear", 0.5f},
                      EaseCase{Ease::InQuad, "InQuad", 0.25f},
                      EaseCase{Ease::OutQuad, "OutQuad", 0.75f},
                      EaseCase{Ease::InOutQuad, "InOutQuad", 0.5f},
                      EaseCase{Ease::InCubic, "InCubic", 0.125f},
                      EaseCase{Ease::OutCubic, "OutCubic", 0.875f},
                      EaseCase{Ease::InOutCubic, "InOutCubic", 0.5f},
                      EaseCase{Ease::InSine, "InSine", 0.29289322f},
                      EaseCase{Ease::OutSine, "OutSine", 0.70710678f},
                      EaseCase{Ease::InOutSine, "InOutSine", 0.5f},
                      EaseCase{Ease::InBack, "InBack", -0.0876975f},
                      EaseCase{Ease::OutBack, "OutBack", 1.0876975f},
                      EaseCase{Ease::OutElastic, "OutElastic", 1.015625f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EaseShape, InOutCurvesAreSymmetric) {
  for (Ease e : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutSine}) {
    // Points equally far from the middle add up to 1: for the quadratic, 2 * 0.2 * 0.2 = 0.08 and
    // 0.92.
    EXPECT_NEAR(ApplyEase(e, 0.2f) + ApplyEase(e, 0.8f), 1.f, 1e-5f);
    EXPECT_NEAR(ApplyEase(e, 0.45f) + ApplyEase(e, 0.55f), 1.f, 1e-5f);
  }
}

}  // namespace
}  // namespace engine
