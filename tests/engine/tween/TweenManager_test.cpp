/*
 * Steps a TweenManager by hand with chosen time steps and checks the values written, the callbacks
 * run and the state of the handles. The fixture holds the manager, a running clock and a helper
 * for float tweens. The tweens write into locals of each test through captured references, so
 * updates run only while those locals are alive. Nothing moves until Update is called, which lets
 * a test change a value or a handle between making a tween and its first step. The last test runs
 * the manager as a system of a whole engine instead, where time scale and object destruction reach
 * it.
 */
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr float kFrame = 1.f / 60.f;

class TweenManagerTest : public ::testing::Test {
 protected:
  // Runs whole frames of game time, the way the frame loop does.
  void Run(float seconds, float dt = kFrame) {
    // Adding 0.5 rounds to the nearest whole count. 0.5 s over 1/60 s can come out just under 30
    // in float, and the cast alone would cut that to 29.
    int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) {
      // The clock moves before the update, so a callback that reads `now` sees the end of the
      // step: the first frame counts as kFrame, not 0.
      now += dt;
      tweens.Update(dt);
    }
  }
  // Both lambdas keep a reference to the caller's variable, so it must outlive every update that
  // can still run the tween.
  Tween FloatTo(float& value, float end, float duration) {
    return tweens.To([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
  }

  TweenManager tweens;
  float now = 0;
};

TEST_F(TweenManagerTest, FloatFromCurrentValueWithDefaultOutQuad) {
  float value = 2;
  int completed = 0;
  Tween t = FloatTo(value, 10, 1).OnComplete([&] { ++completed; });
  value = 0;  // the start is read when the tween begins, not when it is made
  Run(0.5f, 0.25f);
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, and 0.75 of the way from 0 to 10 is 7.5. Had the
  // 2 from before been kept as the start, this would read 8.
  EXPECT_NEAR(value, 7.5f, 1e-4f);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsPlaying());
  Run(0.5f, 0.25f);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenManagerTest, FrameTimeSummedInFloatStillEndsOnTheLastFrame) {
  float value = 0;
  // Stays -1 if the tween never completes. The loop runs one update more than the 60 expected, so
  // a tween that ends a frame late records 61 instead.
  int completedAtFrame = -1;
  int frame = 0;
  FloatTo(value, 1, 1).OnComplete([&] { completedAtFrame = frame; });
  for (frame = 1; frame <= 61; ++frame) tweens.Update(kFrame);  // sums to 0.9999997
  EXPECT_EQ(completedAtFrame, 60);
}

TEST_F(TweenManagerTest, VectorAndColorTweensMoveEveryComponent) {
  Vector2 v2{0, 10};
  Vector3 v3{1, 2, 3};
  Color c{0, 0, 0, 0};
  // A braced end value gives the template nothing to deduce from, so the value type is named.
  tweens.To<Vector2>([&] { return v2; }, [&](Vector2 v) { v2 = v; }, {10, 0}, 1).SetEase(Ease::Linear);
  tweens.To<Vector3>([&] { return v3; }, [&](Vector3 v) { v3 = v; }, {3, 2, 1}, 1).SetEase(Ease::Linear);
  tweens.To<Color>([&] { return c; }, [&](Color v) { c = v; }, Color::White(), 1).SetEase(Ease::Linear);
  // One linear step of half the duration gives the midpoints, such as 5 for both 0 to 10 and 10 to
  // 0. These numbers are exact in binary, so plain equality holds.
  Run(0.5f, 0.5f);
  EXPECT_EQ(v2, (Vector2{5, 5}));
  EXPECT_EQ(v3, (Vector3{2, 2, 2}));
  EXPECT_EQ(c, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(TweenManagerTest, FromValueIsWrittenAtOnceAndUsedAsStart) {
  float scale = 1;
  // Without From the start and the end would both be 1 and nothing would move. The from value is
  // written during the From call itself, before the delay is even set.
  FloatTo(scale, 1, 1).From(0.f).SetDelay(0.5f).SetEase(Ease::Linear);
  EXPECT_EQ(scale, 0);  // hidden while it waits out its delay
  Run(0.5f, 0.25f);
  EXPECT_EQ(scale, 0);
  Run(0.5f, 0.25f);
  EXPECT_FLOAT_EQ(scale, 0.5f);

  // A from value of the wrong type is refused, not reinterpreted.
  LogCapture log;
  // A refused From writes nothing and leaves one log line, so the value keeps its 3.
  float other = 3;
  FloatTo(other, 4, 1).From(Vector2{9, 9});
  EXPECT_EQ(other, 3);
  EXPECT_EQ(log.Count(), 1);
}

TEST_F(TweenManagerTest, DelayWaitsAndStartValueIsReadAfterIt) {
  float value = 0;
  int writes = 0;
  tweens.To([&] { return value; }, [&](float v) { value = v; ++writes; }, 10.f, 1)
      .SetDelay(0.5f)
      .SetEase(Ease::Linear);
  Run(0.25f, 0.25f);
  value = 4;  // changed during the delay: the tween starts from here
  Run(0.25f, 0.25f);
  EXPECT_EQ(writes, 1);  // the step that ends the delay writes the start
  EXPECT_EQ(value, 4);
  // Half of the way from 4 to 10 is 7. A start of 0, read when the tween was made, would give 5.
  Run(0.5f, 0.25f);
  EXPECT_FLOAT_EQ(value, 7);
}

TEST_F(TweenManagerTest, DurationZeroJumpsToTheEndOnFirstUpdate) {
  float value = 0;
  int completed = 0;
  FloatTo(value, 5, 0).OnComplete([&] { ++completed; });
  // Even a tween with no duration writes nothing when it is made, so the caller can still chain
  // settings onto it before the first update.
  EXPECT_EQ(value, 0);
  tweens.Update(kFrame);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenManagerTest, KillMidWayWithAndWithoutCompleting) {
  float a = 0, b = 0;
  int completedA = 0, completedB = 0;
  Tween ta = FloatTo(a, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completedA; });
  Tween tb = FloatTo(b, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completedB; });
  Run(0.5f, 0.25f);
  ta.Kill();
  tb.Kill(true);
  // A plain Kill leaves the value where the last update put it and skips OnComplete. Kill(true)
  // writes the end value and runs OnComplete before it returns, with no update in between.
  EXPECT_FLOAT_EQ(a, 5);
  EXPECT_EQ(completedA, 0);
  EXPECT_EQ(b, 10);
  EXPECT_EQ(completedB, 1);
  EXPECT_FALSE(ta.IsActive());
  Run(1);
  EXPECT_FLOAT_EQ(a, 5);
  EXPECT_EQ(completedB, 1);
  tb.Kill(true);  // already dead: nothing runs twice
  EXPECT_EQ(completedB, 1);
}

TEST_F(TweenManagerTest, StaleHandleDoesNotReachATweenReusingItsRecord) {
  float a = 0, b = 0;
  Tween old = FloatTo(a, 1, 0.1f);
  Run(0.2f);
  ASSERT_FALSE(old.IsActive());
  Tween fresh = FloatTo(b, 1, 1);  // takes the freed record
  // If these calls reached the reused record, the new tween would be killed, or held back 5
  // seconds and looped for ever, and b would not be 1 a second later.
  old.Kill();
  old.SetDelay(5).SetLoops(-1).OnComplete([] { FAIL() << "stale handle changed a new tween"; });
  EXPECT_TRUE(fresh.IsActive());
  Run(1);
  EXPECT_EQ(b, 1);
  // A default handle refers to no tween: it reads as inactive, and a completing kill on it does
  // nothing.
  EXPECT_FALSE(Tween().IsActive());
  Tween().Kill(true);
}

// One row of the loop table: run a linear 0 to 10 tween of one second for `at` seconds, then
// compare its value and whether it is still active. A `loops` of -1 never ends.
struct LoopCase {
  const char* name;
  LoopType type;
  int loops;
  float at;
  float expected;
  bool active;
};

class TweenManagerLoopTest : public TweenManagerTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenManagerLoopTest, ValueAtTime) {
  const LoopCase& c = GetParam();
  float value = 0;
  int completed = 0;
  Tween t = FloatTo(value, 10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
    ++completed;
  });
  // The step of 0.125 is exact in binary and divides every `at` in the table, so loop ends fall
  // exactly on a step.
  Run(c.at, 0.125f);
  EXPECT_NEAR(value, c.expected, 1e-3f);
  EXPECT_EQ(t.IsActive(), c.active);
  // OnComplete belongs to the whole tween, not to each loop: it stays at 0 while loops remain and
  // runs once after the last.
  EXPECT_EQ(completed, c.active ? 0 : 1);
}

// The value is ten times the position within the loop. At 1.25 s Restart is 0.25 into its second
// loop and reads 2.5, while Yoyo runs that loop backwards and reads 10 - 2.5 = 7.5. A Yoyo with an
// even loop count therefore ends at 0, and one with an odd count at 10. GoogleTest needs these
// names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Loops, TweenManagerLoopTest,
    ::testing::Values(LoopCase{"RestartFirstLoop", LoopType::Restart, 2, 0.5f, 5, true},
                      LoopCase{"RestartStartedOver", LoopType::Restart, 2, 1.25f, 2.5f, true},
                      LoopCase{"RestartEnds", LoopType::Restart, 2, 2.f, 10, false},
                      LoopCase{"RestartEndless", LoopType::Restart, -1, 10.25f, 2.5f, true},
                      LoopCase{"YoyoOnItsWayBack", LoopType::Yoyo, 2, 1.25f, 7.5f, true},
                      LoopCase{"YoyoEvenEndsAtStart", LoopType::Yoyo, 2, 2.f, 0, false},
                      LoopCase{"YoyoOddEndsAtEnd", LoopType::Yoyo, 3, 3.f, 10, false},
                      LoopCase{"YoyoEndless", LoopType::Yoyo, -1, 11.25f, 7.5f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenManagerTest, LongFrameCrossingSeveralLoopsLandsInTheRightOne) {
  float value = 0;
  FloatTo(value, 10, 1).SetEase(Ease::Linear).SetLoops(5);
  // 3.5 s passes three whole loops and lands halfway through the fourth, hence 5.
  tweens.Update(3.5f);
  EXPECT_NEAR(value, 5, 1e-4f);
  // The total of 13.5 s is past the fifth loop, so the value stops at the end instead of wrapping
  // into a loop that does not exist.
  tweens.Update(10);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenManagerTest, ZeroTimeFreezesTweensDelaysAndSequences) {
  float a = 0, b = 0;
  int writesB = 0, calls = 0;
  FloatTo(a, 10, 1).SetEase(Ease::Linear);
  tweens.To([&] { return b; }, [&](float v) { b = v; ++writesB; }, 10.f, 1).SetDelay(0.1f);
  tweens.CreateSequence().AppendInterval(0.1f).AppendCallback([&] { ++calls; });
  Run(0.05f, 0.05f);
  // At this point a is at 0.5, and the delay and the interval each have 0.05 s left. A step of
  // zero must not use up any of that or call a setter.
  for (int i = 0; i < 100; ++i) tweens.Update(0);
  tweens.Update(-1);  // a clock going backwards freezes too
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(writesB, 0);
  EXPECT_EQ(calls, 0);
  // These last 0.05 s bring the total to exactly 0.1 s. The values below hold only if the hundred
  // zero steps and the negative one neither added nor took away time.
  Run(0.05f, 0.05f);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_EQ(writesB, 1);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenManagerTest, PausedTweenHoldsUntilPlay) {
  float value = 0;
  Tween t = FloatTo(value, 10, 1).SetEase(Ease::Linear);
  Run(0.25f, 0.25f);
  t.Pause();
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  // A whole second goes by while paused. After Play the tween goes on from 2.5 and reaches 5 in
  // 0.25 s, so paused time is not caught up.
  Run(1);
  EXPECT_FLOAT_EQ(value, 2.5f);
  t.Play();
  Run(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(value, 5);
}

// The target lives on the heap: under AddressSanitizer a write after it is gone fails.
TEST_F(TweenManagerTest, DeadTargetStopsWithoutTouchingIt) {
  auto target = std::make_shared<float>(0.f);
  // The liveness check holds only a weak pointer, so the tween itself does not keep its target
  // alive.
  std::weak_ptr<float> weak = target;
  float* raw = target.get();
  int completed = 0, updated = 0;
  Tween t = tweens.To([raw] { return *raw; }, [raw](float v) { *raw = v; }, 1.f, 1)
                .SetTarget(raw, [weak] { return !weak.expired(); })
                .OnUpdate([&] { ++updated; })
                .OnComplete([&] { ++completed; });
  Run(0.5f);
  // OnUpdate must not run for a target that is gone, so this count has to stay the same after the
  // reset.
  const int updatesBefore = updated;
  target.reset();
  Run(0.1f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(updated, updatesBefore);
  // On a live tween this would write the end value and run OnComplete. This one already ended
  // along with its target, so neither may happen.
  t.Kill(true);
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenManagerTest, DeadTargetInsideASequenceStopsOnlyThatTween) {
  auto target = std::make_shared<float>(0.f);
  float* raw = target.get();
  float other = 0;
  int calls = 0;
  Sequence s = tweens.CreateSequence();
  s.Append(tweens.To([raw] { return *raw; }, [raw](float v) { *raw = v; }, 1.f, 1)
               .SetTarget(Ref<float>(target, raw)))
      .Join(FloatTo(other, 1, 1))
      .AppendCallback([&] { ++calls; });
  Run(0.5f);
  target.reset();
  // At 1.1 s the one-second sequence is over. The joined tween reached its end, the callback ran
  // and the sequence finished, so the dead tween neither stopped the others nor held them up.
  Run(0.6f);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenManagerTest, KillTargetKillsOnlyThatTargetsTweens) {
  // Only the addresses of these two matter, as the keys that tweens are matched by.
  int keyA = 0, keyB = 0;
  float a1 = 0, a2 = 0, b = 0, untargeted = 0, inSequence = 0;
  int completed = 0;
  FloatTo(a1, 1, 1).SetTarget(&keyA).OnComplete([&] { ++completed; });
  FloatTo(a2, 1, 1).SetTarget(&keyA).OnComplete([&] { ++completed; });
  FloatTo(b, 1, 1).SetTarget(&keyB);
  FloatTo(untargeted, 1, 1);
  Sequence s = tweens.CreateSequence().Append(FloatTo(inSequence, 1, 1).SetTarget(&keyA));
  Run(0.5f);
  const float half = a1;

  // Null matches nothing, not even the tween that was never given a target.
  EXPECT_EQ(tweens.KillTarget(nullptr), 0);
  // Three are counted: a1, a2 and the tween inside the sequence, although the sequence itself has
  // no target.
  EXPECT_EQ(tweens.KillTarget(&keyA), 3);
  EXPECT_EQ(a1, half);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(s.IsActive());  // the sequence goes on without its tween
  EXPECT_EQ(tweens.KillTarget(&keyA), 0);
  Run(1);
  EXPECT_EQ(a1, half);
  EXPECT_EQ(inSequence, half);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(untargeted, 1);
}

TEST_F(TweenManagerTest, KillTargetCompletingJumpsToEndAndRunsCallbacks) {
  int key = 0;
  float a = 0;
  Vector2 p{0, 0};
  std::vector<std::string> events;
  FloatTo(a, 3, 1).SetTarget(&key).OnComplete([&] { events.push_back("a"); });
  Sequence s = tweens.CreateSequence()
                   .Append(tweens.To<Vector2>([&] { return p; }, [&](Vector2 v) { p = v; }, {4, 4}, 1))
                   .AppendCallback([&] { events.push_back("callback"); })
                   .OnComplete([&] { events.push_back("sequence"); })
                   .SetTarget(&key);
  Run(0.25f);
  // Two are counted, the lone tween and the sequence; the tween inside has no target of its own.
  // Completing a sequence moves its tweens to their ends and runs the callbacks still ahead before
  // its own OnComplete.
  EXPECT_EQ(tweens.KillTarget(&key, true), 2);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(p, (Vector2{4, 4}));
  EXPECT_EQ(events, (std::vector<std::string>{"a", "callback", "sequence"}));
  EXPECT_FALSE(s.IsActive());
  Run(1);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(TweenManagerTest, SequenceFiresTweensIntervalAndCallbacksInOrderOnTime) {
  float a = 0, b = 0;
  std::vector<std::pair<std::string, float>> events;
  // Makes a callback that records a label with the clock at the moment it runs. Only the pointer
  // to the label is kept, so it has to be a string literal.
  auto note = [&](const char* what) { return [&events, what, this] { events.emplace_back(what, now); }; };
  Sequence s = tweens.CreateSequence()
                   .AppendCallback(note("begin"))
                   .Append(FloatTo(a, 1, 1).OnComplete(note("a")))
                   .AppendInterval(0.5f)
                   .AppendCallback(note("callback"))
                   .Append(FloatTo(b, 1, 1).OnComplete(note("b")))
                   .OnComplete(note("sequence"));
  // 1 + 0.5 + 1: callbacks add no length.
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  Run(3);
  ASSERT_EQ(events.size(), 5u);
  // The callback at time zero waits for the first update and so is noted at kFrame. The last two
  // share a time, and there the inner tween's OnComplete must come before the sequence's.
  const std::pair<const char*, float> want[] = {
      {"begin", kFrame}, {"a", 1}, {"callback", 1.5f}, {"b", 2.5f}, {"sequence", 2.5f}};
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].first, want[i].first);
    // The tolerance is far below one frame (about 0.0167 s), so an event a single frame early or
    // late fails.
    EXPECT_NEAR(events[i].second, want[i].second, 1e-3f) << events[i].first;
  }
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenManagerTest, SequenceInsertAndJoinOverlap) {
  float a = 0, b = 0, c = 0;
  Sequence s = tweens.CreateSequence()
                   .Append(FloatTo(a, 1, 1).SetEase(Ease::Linear))
                   .Join(FloatTo(b, 1, 2).SetEase(Ease::Linear))
                   .Insert(0.5f, FloatTo(c, 1, 1).SetEase(Ease::Linear));
  // Join starts b together with a at 0, and Insert puts c at 0.5. The ends are 1, 2 and 1.5, and
  // the latest one sets the length.
  EXPECT_FLOAT_EQ(s.Duration(), 2);
  Run(0.5f, 0.25f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 0.25f);
  EXPECT_EQ(c, 0);
  Run(0.5f, 0.25f);
  EXPECT_EQ(a, 1);
  EXPECT_FLOAT_EQ(c, 0.5f);
  Run(1, 0.25f);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 1);
}

TEST_F(TweenManagerTest, SequenceLoopsRewindTweensAndRefireCallbacks) {
  float value = 0;
  int calls = 0, tweenDone = 0, done = 0;
  Sequence s = tweens.CreateSequence()
                   .Append(FloatTo(value, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++tweenDone; }))
                   .AppendCallback([&] { ++calls; })
                   .AppendInterval(0.5f)
                   .SetLoops(2)
                   .OnComplete([&] { ++done; });
  // One loop lasts 1 + 0.5 = 1.5 s, so 1.75 s is 0.25 s into the second. The value went from 10
  // back to 0 and has climbed to 2.5.
  Run(1.75f, 0.25f);
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_EQ(calls, 1);
  Run(1.25f, 0.25f);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(calls, 2);
  // The inner tween completes once per loop, the sequence only once after all of them.
  EXPECT_EQ(tweenDone, 2);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenManagerTest, SequenceDelayAndEndlessLoops) {
  int calls = 0;
  Sequence s = tweens.CreateSequence().AppendInterval(1).AppendCallback([&] { ++calls; }).SetDelay(0.5f).SetLoops(-1);
  Run(1.25f, 0.25f);
  EXPECT_EQ(calls, 0);
  Run(0.25f, 0.25f);
  EXPECT_EQ(calls, 1);
  // The clock now stands at 4.5 s, which is 4 s of play after the delay and so four calls. If the
  // delay were repeated in each loop, the calls would be 1.5 s apart and only three would have
  // run.
  Run(3, 0.25f);
  EXPECT_EQ(calls, 4);
  s.Kill();
  Run(2);
  EXPECT_EQ(calls, 4);

  // Only callbacks at time zero, looping forever: one loop per update, never a hang.
  int spins = 0;
  tweens.CreateSequence().AppendCallback([&] { ++spins; }).SetLoops(-1);
  // 0.05 s is three frames, so three loops.
  Run(0.05f);
  EXPECT_EQ(spins, 3);
}

TEST_F(TweenManagerTest, SequenceRefusesTweensAlreadyPlayingAndChangesOnceStarted) {
  LogCapture log;
  float a = 0, b = 0;
  Tween running = FloatTo(a, 1, 1);
  // This update starts the tween, and from then on a sequence can no longer take it in.
  tweens.Update(kFrame);
  Sequence s = tweens.CreateSequence().Append(running);
  EXPECT_EQ(log.Count(), 1);
  EXPECT_EQ(s.Duration(), 0);
  s.AppendInterval(1);
  // The first update with something in it starts the sequence and fixes its contents. The two
  // additions that follow are each refused with a log line, and the length stays 1.
  tweens.Update(kFrame);
  s.Append(FloatTo(b, 1, 1)).AppendCallback([] {});
  EXPECT_EQ(log.Count(), 3);
  EXPECT_EQ(s.Duration(), 1);
  Run(1);
  EXPECT_EQ(a, 1);  // still played on its own
}

TEST_F(TweenManagerTest, CallbacksMayKillTheirOwnTweenOrMakeNewOnes) {
  float a = 0, b = 0, c = 0;
  int completedA = 0;
  // The handle is declared before its tween because the callback captures it by reference. It is
  // assigned by the time the callback first runs, since that happens only in an update.
  Tween ta;
  ta = FloatTo(a, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completedA; }).OnUpdate([&] {
    if (a >= 5) ta.Kill();
  });
  Tween tc;
  FloatTo(b, 1, 0.5f).OnComplete([&] { tc = FloatTo(c, 1, 1).SetEase(Ease::Linear); });
  Run(0.5f, 0.25f);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FLOAT_EQ(a, 5);
  EXPECT_EQ(completedA, 0);
  // Made during the update that finished b: it begins on the next update.
  EXPECT_TRUE(tc.IsActive());
  EXPECT_EQ(c, 0);
  // c has had one step of 0.25 s. Had it also been moved in the update that created it, it would
  // be at 0.5 by now.
  Run(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(c, 0.25f);
}

TEST_F(TweenManagerTest, CallbackReplacingItsOwnCallbackIsSafe) {
  float a = 0;
  int first = 0, second = 0;
  Tween t;
  t = FloatTo(a, 1, 1).OnUpdate([&] {
    t.OnUpdate([&] { ++second; });
    ++first;  // reads this lambda's captures after replacing it
  });
  // Two updates: the first runs the old callback, which swaps itself out, and the second runs the
  // new one. The old lambda has to stay alive until it returns, although its slot is already
  // taken.
  Run(0.5f, 0.25f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(TweenManagerTest, CompletingKillFromItsOwnCallbackRunsOnce) {
  float a = 0;
  int completed = 0;
  Tween t;
  t = FloatTo(a, 1, 1).OnComplete([&] {
    ++completed;
    t.Kill(true);
  });
  // OnComplete calls Kill(true) again from inside this kill. The tween must already count as ended
  // by then, or the two would call each other without end.
  t.Kill(true);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenManagerTest, UpdateCalledFromACallbackIsRefused) {
  LogCapture log;
  float a = 0, b = 0;
  int firstCalls = 0;
  Tween t = FloatTo(a, 1, 1).OnComplete([&] {
    ++firstCalls;
    tweens.Update(kFrame);  // would free this very record
    FloatTo(b, 1, 0.1f);    // and hand it to this tween, callback and all
  });
  t.Kill(true);
  // The refused update and the new tween both came from a callback run by Kill, outside any
  // update. The new tween now plays normally, and firstCalls stays 1 because it did not inherit
  // the old callback.
  Run(0.2f);
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(log.Contains("tween update ignored"));
}

TEST_F(TweenManagerTest, ThrowingCallbackIsLoggedOnceAndKillsOnlyItsTween) {
  LogCapture log;
  float a = 0, b = 0, c = 0;
  Tween bad = FloatTo(a, 1, 1).OnUpdate([] { throw std::runtime_error("boom"); });
  Sequence s = tweens.CreateSequence().Append(FloatTo(c, 1, 1)).AppendCallback([] {
    throw std::runtime_error("bang");
  });
  FloatTo(b, 1, 1);
  Run(1.1f);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(b, 1);
  // One line for each throw over 66 frames: the first tween dies on its first OnUpdate and is not
  // called again, and the sequence dies when its callback is reached at 1 s.
  EXPECT_EQ(log.Count(), 2) << log.Text();
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_TRUE(log.Contains("bang"));

  // Thrown from a completion run by Kill outside Update: caught as well.
  Tween t = FloatTo(a, 1, 1).OnComplete([] { throw std::runtime_error("late"); });
  t.Kill(true);
  EXPECT_TRUE(log.Contains("late"));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenManagerTest, KillAllCompletingEndsEverything) {
  float a = 0, b = 0;
  int calls = 0;
  FloatTo(a, 1, 1);
  tweens.CreateSequence().Append(FloatTo(b, 2, 1)).AppendCallback([&] { ++calls; });
  // No update has run yet, so this also covers tweens that never began: they still go to their
  // ends, and the sequence still runs its callback.
  tweens.KillAll(true);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST(TweenManagerInEngine, StepsWithGameTimeAndStopsWhenItsObjectIsDestroyed) {
  Harness h;
  TweenManager& tweens = h.engine().GetSystem<TweenManager>();
  // The lambdas hold a bare Transform pointer, so the object is set as the target. That is what
  // stops the tween before it writes to a transform that no longer exists.
  auto moveUp = [&tweens](GameObject* object) {
    Transform* t = &object->transform();
    return tweens.To<Vector3>([t] { return t->position(); }, [t](Vector3 p) { t->SetPosition(p); },
                              {0, 10, 0}, 1)
        .SetEase(Ease::Linear)
        .SetTarget(object->Self());
  };
  GameObject* kept = h.engine().CreateGameObject("kept");
  GameObject* doomed = h.engine().CreateGameObject("doomed");
  moveUp(kept);
  Tween doomedMove = moveUp(doomed);
  h.RunFrames(30);
  // One frame moves the object 10 / 60, about 0.17, so the tolerance allows for being one frame
  // off.
  EXPECT_NEAR(kept->transform().position().y, 5, 0.2f);

  Time::SetTimeScale(0);
  const float frozen = kept->transform().position().y;
  h.RunFrames(30);
  // The time scale is global and must go back to 1, both for the frames below and for later tests.
  Time::SetTimeScale(1);
  EXPECT_EQ(kept->transform().position().y, frozen);

  h.engine().Destroy(doomed);
  h.RunFrames(40);  // under AddressSanitizer, a write to the destroyed transform fails here
  EXPECT_FALSE(doomedMove.IsActive());
  EXPECT_EQ(kept->transform().position().y, 10);
  // The finished tween has left the manager, so there is nothing to kill although the object still
  // exists.
  EXPECT_EQ(tweens.KillTarget(kept), 0);
}

}  // namespace
}  // namespace engine
