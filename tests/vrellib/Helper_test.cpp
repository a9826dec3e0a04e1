/*
 * Checks the parts of Helper that need no sprites: the phone or pad choice, time stamps,
 * percentages, language and platform switches, delayed calls, looping tweens and sounds. Much of
 * this reads global state, such as the screen size, the time scale and the replaceable utcClock,
 * so the tests set that state directly and the fixture puts it back afterwards. Tests about time
 * or sound create their own Harness, and the timed ones step it by frames or seconds to compare
 * values at known moments.
 */
#include "vrellib/Helper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/render/Assets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/app/Harness.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "vrellib/ServiceRun.h"

using vrel::Helper;
using vreltest::ServiceRun;
using PlatForm = vrel::Helper::PlatForm;

namespace {

// Restores the screen and the time scale that the tests change.
class HelperTest : public testing::Test {
 protected:
  // Runs after a failed assertion too, so changed globals do not leak into the next test. A null
  // utcClock means the real clock again.
  ~HelperTest() override {
    engine::Screen::SetSize(width_, height_);
    engine::Time::SetTimeScale(1);
    Helper::utcClock = nullptr;
  }
  // Read while the fixture is constructed, before a test body can change the size.
  int width_ = engine::Screen::width();
  int height_ = engine::Screen::height();
};

TEST_F(HelperTest, PhoneUpToAnAspectOf074AndPadBeyondOrWithoutOne) {
  struct Case {
    int width;
    int height;
    PlatForm expected;
  };
  // The aspect is width over height: 720/1280 is 0.5625 and a phone, 768/1024 is 0.75 and a pad.
  // Zero height gives infinity or not-a-number, and both must land on the pad side.
  const Case cases[] = {
      {720, 1280, PlatForm::PHONE},  // 9:16
      {1080, 1920, PlatForm::PHONE},
      {768, 1024, PlatForm::PAD},  // 3:4
      {740, 1000, PlatForm::PHONE},  // exactly 0.74 in single precision
      {741, 1000, PlatForm::PAD},
      {1280, 720, PlatForm::PAD},  // landscape
      {740, 0, PlatForm::PAD},     // infinite
      {0, 0, PlatForm::PAD},       // not a number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    engine::Screen::SetSize(c.width, c.height);
    EXPECT_EQ(Helper::GetPlatForm(), c.expected);
    // The P helpers take the phone value first and the pad value second, so FloatP(1, 2) gives 1
    // on a phone.
    const bool phone = c.expected == PlatForm::PHONE;
    EXPECT_EQ(Helper::FloatP(1, 2), phone ? 1 : 2);
    EXPECT_EQ(Helper::Vector2P({1, 2}, {3, 4}), phone ? engine::Vector2(1, 2) : engine::Vector2(3, 4));
    EXPECT_EQ(Helper::Vector3P({1, 2, 3}, {4, 5, 6}), phone ? engine::Vector3(1, 2, 3) : engine::Vector3(4, 5, 6));
    EXPECT_EQ(Helper::ScreenSize(), engine::Vector2(static_cast<float>(c.width), static_cast<float>(c.height)));
  }
}

TEST_F(HelperTest, TimeStampRoundsHalvesToEven) {
  using namespace std::chrono;
  struct Case {
    milliseconds since;
    bool seconds;
    std::int64_t expected;
  };
  // 2.5 s goes down to 2 and 3.5 s up to 4, each to the even neighbour; 2.501 s is past the half
  // and goes up to 3.
  const Case cases[] = {
      {milliseconds(2500), true, 2},   {milliseconds(3500), true, 4},   {milliseconds(2501), true, 3},
      {milliseconds(2500), false, 2500}, {milliseconds(1488726429000), true, 1488726429},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.since.count());
    // Captures the duration by value, because the clock is a static that outlives this pass of the
    // loop.
    Helper::utcClock = [since = c.since] { return system_clock::time_point(since); };
    EXPECT_EQ(Helper::GetTimeStamp(c.seconds), c.expected);
  }
  // Half a millisecond: the millisecond count rounds to even as well.
  Helper::utcClock = [] { return system_clock::time_point(microseconds(1500)); };
  EXPECT_EQ(Helper::GetTimeStamp(false), 2);
  Helper::utcClock = [] { return system_clock::time_point(microseconds(2500)); };
  // 1.5 ms above rules out cutting off the fraction; 2.5 ms giving 2 rules out rounding halves up,
  // which would give 3.
  EXPECT_EQ(Helper::GetTimeStamp(false), 2);
}

TEST_F(HelperTest, TimeStampOnTheRealClockIsInSecondsOrMilliseconds) {
  const std::int64_t seconds = Helper::GetTimeStamp(true);
  const std::int64_t millis = Helper::GetTimeStamp(false);
  EXPECT_GT(seconds, 1500000000);  // after 2017
  // The clock is read twice and the seconds are rounded, which alone can differ by 500 ms; the
  // tolerance leaves room for the time between the calls.
  EXPECT_NEAR(static_cast<double>(millis), static_cast<double>(seconds) * 1000, 2000);
}

TEST_F(HelperTest, PercentIsUnclamped) {
  struct Case {
    float value, min, max, expected;
  };
  // The last case has its range reversed: (0 - 10) / (0 - 10) is 1, so 100 percent. A value of 15
  // in 0 to 10 gives 150, not a clamped 100.
  const Case cases[] = {{5, 0, 10, 50}, {15, 0, 10, 150}, {-5, 0, 10, -50}, {3, 2, 4, 50}, {0, 10, 0, 100}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Helper::GetPercent(c.value, c.min, c.max), c.expected);
}

TEST_F(HelperTest, LanguageFollowsTheDevice) {
  struct Case {
    const char* language;
    bool china;
    const char* text;
  };
  const Case cases[] = {{"zh", true, "\xE5\xBC\x80\xE5\xA7\x8B"}, {"en", false, "Start"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Lives for one pass only, so its services are gone again by the check after the loop.
    ServiceRun run({.language = c.language});
    EXPECT_EQ(Helper::IsChina(), c.china);
    EXPECT_EQ(Helper::Lanugage("\xE5\xBC\x80\xE5\xA7\x8B", "Start"), c.text);
  }
  EXPECT_FALSE(Helper::IsChina());  // no services: English
}

TEST_F(HelperTest, DesktopIsNeitherMobileNorAndroid) {
  EXPECT_FALSE(Helper::IsMobile());
  EXPECT_FALSE(Helper::IsAndroid());
  // A desktop takes the second value: the choice is Android or everything else.
  EXPECT_EQ(Helper::AndroidIOS<std::string>("android", "ios"), "ios");
  EXPECT_EQ(Helper::DebugRelease(1, 2), 2);
}

TEST_F(HelperTest, DelayCallWaitsInGameTime) {
  engine::Harness harness;
  int calls = 0;
  // Two seconds pass in frames but none in game time. A delay that ignored the scale would have
  // fired by then.
  engine::Time::SetTimeScale(0);
  Helper::DelayCall(0.5f, [&] { ++calls; });
  harness.RunSeconds(2);
  EXPECT_EQ(calls, 0);
  engine::Time::SetTimeScale(1);
  harness.RunSeconds(0.4f);
  EXPECT_EQ(calls, 0);
  // Game time is now about 0.6 s, past the 0.5 s delay; it was 0.4 s at the check before.
  harness.RunSeconds(0.2f);
  EXPECT_EQ(calls, 1);
  harness.RunSeconds(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(HelperTest, PulseAndBobRepeatUntilKilledOrTheirObjectGoes) {
  engine::Harness harness;
  engine::GameObject* button = harness.engine().CreateGameObject("button");
  auto* rect = button->AddComponent<engine::RectTransform>();  // a UI object pulses through its transform
  engine::GameObject* coin = harness.engine().CreateGameObject("coin");
  coin->transform().SetLocalPosition({1, 2, 0});
  // The 0.5 s is one way, so a full cycle out and back lasts 1 s, which is 60 frames here.
  engine::Sequence pulse = Helper::PlayScale(rect, 0.5f, 1.2f);
  engine::Sequence bob = Helper::PlayDownTop(&coin->transform(), 0.5f, 1);
  EXPECT_FLOAT_EQ(pulse.Duration(), 1);
  EXPECT_FLOAT_EQ(bob.Duration(), 1);
  harness.RunFrames(30);  // out
  EXPECT_NEAR(button->transform().localScale().x, 1.2f, 1e-3f);
  EXPECT_NEAR(button->transform().localScale().y, 1.2f, 1e-3f);
  EXPECT_NEAR(coin->transform().localPosition().y, 3, 1e-3f);
  EXPECT_EQ(coin->transform().localPosition().x, 1);
  harness.RunFrames(30);  // back
  EXPECT_NEAR(button->transform().localScale().x, 1, 1e-3f);
  EXPECT_NEAR(coin->transform().localPosition().y, 2, 1e-3f);
  // 150 frames in all make two and a half cycles, so both tweens are at their far end again: scale
  // 1.2 and height 2 + 1 = 3.
  harness.RunFrames(90);  // and out again, for ever
  EXPECT_NEAR(button->transform().localScale().x, 1.2f, 1e-3f);
  EXPECT_NEAR(coin->transform().localPosition().y, 3, 1e-3f);

  pulse.Kill();
  // Kill leaves the scale where it was. Twenty frames are a third of a cycle, so a pulse still
  // running would have moved away from this value.
  const float scale = button->transform().localScale().x;
  harness.engine().Destroy(coin);  // under AddressSanitizer a write to the gone transform fails
  harness.RunFrames(20);
  EXPECT_EQ(button->transform().localScale().x, scale);
  // bob was not killed by hand: losing its target is enough to end it.
  EXPECT_FALSE(bob.IsActive());
}

}  // namespace

namespace {

TEST_F(HelperTest, SoundsArePlayedOnceByPathWithOrWithoutExtension) {
  engine::Harness harness;
  engine::AudioSystem& audio = engine::AudioSystem::Get();
  Helper::PlaySound("sounds/hit.wav");
  EXPECT_EQ(audio.playCount(), 1);
  EXPECT_EQ(audio.lastPlayed(), engine::Assets::PathOf("sounds/hit.wav"));
  // A path without an extension is looked up as .wav.
  Helper::PlaySound("sounds/crash");
  EXPECT_EQ(audio.lastPlayed(), engine::Assets::PathOf("sounds/crash.wav"));
  // The other overload takes an already loaded sound instead of a path.
  Helper::PlaySound(audio.Load("sounds/tick.wav"));
  EXPECT_EQ(audio.playCount(), 3);
  EXPECT_EQ(audio.lastPlayed(), engine::Assets::PathOf("sounds/tick.wav"));
  engine::LogCapture log;
  // A path that climbs out of the assets folder is refused: the play count stays at 3 and one line
  // is logged.
  Helper::PlaySound("../secret.wav");
  EXPECT_EQ(audio.playCount(), 3);
  EXPECT_EQ(log.Count(), 1) << log.Text();
}

}  // namespace
