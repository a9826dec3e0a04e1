/*
 * Checks LogThrottle against a fake clock that moves only when a test advances it, so seconds pass
 * without waiting. The fixture installs FakeNow before each test and takes it out afterwards.
 * LogCapture collects what is written, and Lines splits it for comparison. The last test drives a
 * TriggerWorld with NaN positions to see the limit hold in engine code.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/TriggerWorld.h"

using engine::LogCapture;
using engine::LogThrottle;
using namespace std::chrono_literals;

namespace {

LogThrottle::Clock::time_point g_now{};
LogThrottle::Clock::time_point FakeNow() { return g_now; }

class LogThrottleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set again for each test, so time advanced by one test does not carry over.
    g_now = LogThrottle::Clock::time_point{} + 1000s;
    LogThrottle::SetClockForTests(&FakeNow);
  }
  void TearDown() override { LogThrottle::SetClockForTests(nullptr); }

  static std::vector<std::string> Lines(const LogCapture& log) {
    std::vector<std::string> lines;
    std::istringstream in(log.Text());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(LogThrottleTest, OneLineASecondAndTheNextSaysHowManyWereHeldBack) {
  LogCapture log;
  LogThrottle throttle;
  for (int i = 0; i < 100; ++i) {
    throttle.Error("bad value " + std::to_string(i));
    g_now += 9ms;  // 0.9 s in all
  }
  // Messages 1 to 99 come 9 to 891 ms after the first, all within its second, so 99 are held back.
  ASSERT_EQ(Lines(log), std::vector<std::string>{"bad value 0"});
  EXPECT_EQ(throttle.heldBack(), 99u);
  g_now += 100ms;  // a second after the first
  throttle.Warning("bad value 100");
  throttle.Log("bad value 101");
  EXPECT_EQ(Lines(log), (std::vector<std::string>{"bad value 0", "bad value 100 (and 99 more like it held back)"}));
  // Number 101 came at the same instant as number 100. The limit and the count are shared by
  // Error, Warning and Log.
  EXPECT_EQ(throttle.heldBack(), 1u);
  // A quiet spell: the next line comes at once and counts the one held back.
  g_now += 5s;
  throttle.Error("bad value 102");
  EXPECT_EQ(Lines(log).back(), "bad value 102 (and 1 more like it held back)");
}

TEST_F(LogThrottleTest, ThrottlesAreIndependentAndACaptureStartsWithAllOfThemOpen) {
  LogThrottle a;
  LogThrottle b(10s);
  {
    LogCapture log;
    a.Error("a");
    b.Error("b");
    a.Error("a again");
    b.Error("b again");
    EXPECT_EQ(Lines(log), (std::vector<std::string>{"a", "b"}));
  }
  g_now += 2s;
  {
    LogCapture log;  // b's ten seconds have not passed, but a new capture sees its first line
    b.Error("b in a new capture");
    EXPECT_EQ(Lines(log), std::vector<std::string>{"b in a new capture"});
  }
}

TEST_F(LogThrottleTest, AColliderDrivenToNaNEveryFrameWritesOneLineASecond) {
  engine::TriggerWorld world;
  engine::ColliderId id = world.CreateCollider({.shape = engine::BoxShape{.size = {1, 1}}});
  ASSERT_FALSE(id.IsNull());
  LogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int frame = 0; frame < 600; ++frame) {  // ten seconds at 60 frames a second
    world.SetColliderTransform(id, {.position = {nan, nan}});
    world.Step(1 / 60.f);
    g_now += 16667us;
  }
  std::vector<std::string> lines = Lines(log);
  // Ten seconds at one line a second give about ten lines; the bounds leave one either way.
  ASSERT_GE(lines.size(), 9u);
  ASSERT_LE(lines.size(), 11u);
  for (const std::string& line : lines) EXPECT_NE(line.find("bad collider position"), std::string::npos) << line;
  // Nothing was held back before the first line, so the second is the earliest that can carry a
  // count.
  EXPECT_NE(lines[1].find("more like it held back"), std::string::npos) << lines[1];
}

}  // namespace
