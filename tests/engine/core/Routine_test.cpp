/*
 * Starts coroutines on a component, advances the engine by a fixed number of frames and checks
 * when a wait lets its coroutine go on. Further cases cover how routines end: stopped by name, all
 * at once, from inside, by a throw, or together with the object that carries them. The coroutine
 * lambdas capture nothing and take their state as parameters, because a coroutine frame keeps its
 * parameters but only refers to the lambda object, which may be gone by the time the body resumes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

struct Host : Component {
  ENGINE_COMPONENT(Host)
};

// Counts its own destruction, which lets a test see when a coroutine frame that holds one is
// freed.
struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

class RoutineTest : public ::testing::Test {
 protected:
  Host* MakeHost() {
    auto* h = harness.engine().CreateGameObject("host")->AddComponent<Host>();
    return h;
  }
  Harness harness;
  std::vector<std::string> log;
};

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
  Host* host = MakeHost();
  int steps = 0;
  host->StartCoroutine([](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await WaitNextFrame{};
    }
  }(steps));
  // The body has already run to its first wait inside StartCoroutine, before any frame. Three
  // frames then add one step each: 1 + 3 = 4.
  EXPECT_EQ(steps, 1);
  harness.RunFrames(3);
  EXPECT_EQ(steps, 4);
}

TEST_F(RoutineTest, SecondsWaitFreezesAtTimeScaleZero) {
  Host* host = MakeHost();
  bool done = false;
  host->StartCoroutine([](bool& d) -> Routine {
    co_await WaitForSeconds{0.5f};
    d = true;
  }(done));
  // These 15 frames use up 0.25 s of the wait. The 600 frames at scale zero add nothing, so 14
  // more reach 29/60 s and one last frame completes the half second.
  harness.RunFrames(15);
  Time::SetTimeScale(0);
  harness.RunFrames(600);
  EXPECT_FALSE(done);
  Time::SetTimeScale(1);
  harness.RunFrames(14);
  EXPECT_FALSE(done);
  harness.RunFrames(1);
  EXPECT_TRUE(done) << "30 frames of 1/60 s make 0.5 s";
}

TEST_F(RoutineTest, RealtimeWaitIgnoresTimeScale) {
  Host* host = MakeHost();
  bool done = false;
  host->StartCoroutine([](bool& d) -> Routine {
    co_await WaitForSecondsRealtime{0.25f};
    d = true;
  }(done));
  Time::SetTimeScale(0);
  // 16 frames of 1/60 s are about 0.267 s, just past the 0.25 s asked for.
  harness.RunFrames(16);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, EndOfFrameWaitsResumeAfterLateUpdateOfTheSameFrame) {
  struct Late : Component {
    ENGINE_COMPONENT(Late)
   public:
    std::vector<std::string>* out = nullptr;
    void LateUpdate() override { out->push_back("late"); }
  };
  auto* go = harness.engine().CreateGameObject("o");
  auto* late = go->AddComponent<Late>();
  late->out = &log;
  // One frame is spent before the routine starts and its log is dropped, so only the two counted
  // frames show up below.
  harness.Step();
  log.clear();
  late->StartCoroutine([](std::vector<std::string>& out) -> Routine {
    for (int i = 0; i < 2; ++i) {
      co_await WaitForEndOfFrame{};
      out.push_back("eof");
    }
  }(log));
  harness.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"late", "eof", "late", "eof"}));
}

TEST_F(RoutineTest, WaitUntilAndWaitForAnotherRoutine) {
  Host* host = MakeHost();
  bool flag = false;
  std::vector<std::string>& out = log;
  RoutineHandle inner = host->StartCoroutine([](bool& f, std::vector<std::string>& o) -> Routine {
    co_await WaitUntil{[&f] { return f; }};
    o.push_back("inner");
  }(flag, out));
  host->StartCoroutine([](RoutineHandle other, std::vector<std::string>& o) -> Routine {
    co_await other;
    o.push_back("outer");
  }(inner, out));
  // With the flag false the inner routine keeps waiting and holds the outer one with it. Once it
  // is set, both finish within two frames, inner first.
  harness.RunFrames(5);
  EXPECT_TRUE(log.empty());
  flag = true;
  harness.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(RoutineTest, StopByNameStopsOnlyThatNameAndTwiceIsHarmless) {
  Host* host = MakeHost();
  int a = 0, b = 0;
  auto counter = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await WaitNextFrame{};
    }
  };
  host->StartCoroutine("Record", counter(a));
  host->StartCoroutine("Other", counter(b));
  host->StopCoroutine("Record");
  host->StopCoroutine("Record");
  harness.RunFrames(3);
  // Record was stopped after its immediate first step, so it stays at 1, while Other reaches 1 + 3
  // = 4.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 4);
  host->StopAllCoroutines();
  harness.RunFrames(3);
  EXPECT_EQ(b, 4);
}

TEST_F(RoutineTest, DiesSilentlyWithItsObjectDeactivatedOrDestroyed) {
  for (bool destroy : {false, true}) {
    Host* host = MakeHost();
    int steps = 0, freed = 0;
    host->StartCoroutine([](int& n, int& f) -> Routine {
      // The loop never ends, so this local is destroyed only when the coroutine frame itself is.
      Guard g{&f};
      for (;;) {
        co_await WaitForSeconds{0.1f};
        ++n;
      }
    }(steps, freed));
    if (destroy) harness.engine().Destroy(host->gameObject());
    else host->gameObject()->SetActive(false);
    // 60 frames are a full second, ten times the wait, so a surviving routine would have stepped.
    harness.RunFrames(60);
    EXPECT_EQ(steps, 0) << (destroy ? "destroyed" : "deactivated");
    EXPECT_EQ(freed, 1) << "the routine's locals are released";
    if (!destroy) {
      host->gameObject()->SetActive(true);
      harness.RunFrames(60);
      EXPECT_EQ(steps, 0) << "reactivation does not resurrect it";
    }
  }
}

TEST_F(RoutineTest, RoutineStoppingItselfAndThrowing) {
  Host* host = MakeHost();
  int after = 0;
  host->StartCoroutine("Self", [](Host* h, int& n) -> Routine {
    co_await WaitNextFrame{};
    // The stop comes from inside the running body. The wait after it must never be resumed, so n
    // stays 0.
    h->StopCoroutine("Self");
    co_await WaitNextFrame{};
    ++n;
  }(host, after));
  LogCapture capture;
  host->StartCoroutine([]() -> Routine {
    co_await WaitNextFrame{};
    throw std::runtime_error("routine fault");
  }());
  harness.RunFrames(4);
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(capture.Contains("routine fault"));
  // The routine that stopped itself and the one that threw must both be gone from the running
  // count.
  EXPECT_EQ(harness.engine().routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
  Host* host = MakeHost();
  host->gameObject()->SetActive(false);
  LogCapture capture;
  int n = 0;
  RoutineHandle h = host->StartCoroutine([](int& k) -> Routine {
    ++k;
    co_return;
  }(n));
  // Unlike a normal start, a refused one does not even run the body up to its first wait.
  EXPECT_FALSE(h.IsValid());
  EXPECT_EQ(n, 0);
  EXPECT_EQ(capture.Count(), 1);
}

}  // namespace
