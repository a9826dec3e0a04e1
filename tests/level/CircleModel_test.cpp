/*
 * Checks how text becomes a circle type and back. ParseType accepts a member name in any letter
 * case but with nothing before or after it, TypeName gives the upper-case name, and the string
 * constructor turns a failed parse into CIRCLE_1 plus one log line.
 */
#include "level/CircleModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"

using orbit::CircleModel;
using Type = CircleModel::CircleType;

namespace {

TEST(CircleModelTest, ParseTypeMatchesMemberNamesInAnyCase) {
  struct Case {
    const char* name;
    std::optional<Type> expected;
  };
  const Case cases[] = {
      {"CIRCLE_1", Type::CIRCLE_1}, {"circle_2", Type::CIRCLE_2}, {"CIRCLE_3", Type::CIRCLE_3},
      {"circle_3", Type::CIRCLE_3}, {"Circle_3", Type::CIRCLE_3}, {"cIrClE_4", Type::CIRCLE_4},
      {"CIRCLE_0", std::nullopt},   {"CIRCLE_5", std::nullopt},   {"", std::nullopt},
      {"CIRCLE_", std::nullopt},    {"CIRCLE_12", std::nullopt},  {" CIRCLE_1", std::nullopt},
      {"CIRCLE_1 ", std::nullopt},  {"circle1", std::nullopt},    {"2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CircleModel::ParseType(c.name), c.expected) << '"' << c.name << '"';
}

TEST(CircleModelTest, TypeNameIsTheMemberName) {
  EXPECT_EQ(CircleModel::TypeName(Type::CIRCLE_1), "CIRCLE_1");
  EXPECT_EQ(CircleModel::TypeName(Type::CIRCLE_4), "CIRCLE_4");
  // The enum counts from 0, so the number in a member's name is one more than its value.
  EXPECT_EQ(static_cast<int>(Type::CIRCLE_4), 3);
}

TEST(CircleModelTest, StringConstructorReadsNameOrFallsBackWithOneLogLine) {
  {
    engine::LogCapture log;
    CircleModel c({1.5f, -2}, "circle_4");
    EXPECT_EQ(c.circleType, Type::CIRCLE_4);
    EXPECT_EQ(c.position, (engine::Vector2{1.5f, -2}));
    EXPECT_EQ(log.Count(), 0);
  }
  engine::LogCapture log;
  // "triangle" names no member, so the type falls back while the position is kept as given.
  CircleModel bad({0, 3}, "triangle");
  EXPECT_EQ(bad.circleType, Type::CIRCLE_1);
  EXPECT_EQ(bad.position, (engine::Vector2{0, 3}));
  EXPECT_EQ(log.Count(), 1);
  EXPECT_TRUE(log.Contains("\"triangle\"")) << log.Text();
}

}  // namespace
