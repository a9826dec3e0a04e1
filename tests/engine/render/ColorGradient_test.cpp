/*
 * Evaluates gradients of two and three keys at times on, between and outside the keys, and
 * compares all four channels with colours worked out by hand.
 */
#include "engine/render/ColorGradient.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// One row of the table; the label is printed on failure, since the rows share the same checks.
struct GradientCase {
  const char* label;
  ColorGradient gradient;
  float t;
  Color expected;
};

TEST(ColorGradient, EvaluatesBetweenKeysAndHoldsOutsideThem) {
  Color red{1, 0, 0, 1}, clearBlue{0, 0, 1, 0}, green{0, 1, 0, 0.5f};
  // The keys end up at 0.2, 0.8 and 1, so the spans differ in length and a time must be scaled to
  // its own span: 0.5 gives (0.5 - 0.2) / 0.6 = 0.5, and 0.9 gives 0.1 / 0.2 = 0.5.
  ColorGradient late = ColorGradient::Three(red, green, clearBlue, 0.8f);
  late.keys[0].time = 0.2f;  // first key after 0: the first colour holds before it
  const GradientCase cases[] = {
      {"two keys, start", ColorGradient::Two(red, clearBlue), 0, red},
      {"two keys, middle: alpha too", ColorGradient::Two(red, clearBlue), 0.5f, {0.5f, 0, 0.5f, 0.5f}},
      {"two keys, past the end", ColorGradient::Two(red, clearBlue), 3, clearBlue},
      {"two keys, before the start", ColorGradient::Two(red, clearBlue), -1, red},
      {"three keys, on the middle key", ColorGradient::Three(red, green, clearBlue), 0.5f, green},
      {"three keys, second span", ColorGradient::Three(red, green, clearBlue), 0.75f, {0, 0.5f, 0.5f, 0.25f}},
      {"moved keys, before the first", late, 0.1f, red},
      {"moved keys, first span", late, 0.5f, {0.5f, 0.5f, 0, 0.75f}},
      {"moved keys, last span", late, 0.9f, {0, 0.5f, 0.5f, 0.25f}},
  };
  for (const auto& c : cases) {
    Color got = c.gradient.Evaluate(c.t);
    // A tolerance, because dividing by a span such as 0.6 is not exact in floats.
    EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.label;
    EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << c.label;
    EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.label;
    EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << c.label;
  }
}

}  // namespace
}  // namespace engine
