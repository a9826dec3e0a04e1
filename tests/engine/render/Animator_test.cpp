/*
 * Plays small clips on a parent object and its child, then checks after a counted number of frames
 * what the Animator wrote to them and which methods it called. The fixture builds a new scene for
 * each test; a test adds its states first, then triggers or plays one and steps the harness. Poses
 * are read back from the transforms and the sprite, calls from the listener's list. Frame counts
 * depend on how a state is entered: through a trigger, the entering step shows time 0, while the
 * default state's time already runs in the first step.
 */
#include "engine/render/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr float kFrame = 1.f / 60.f;

// Answers methods called by name and writes them down; "Jump" sends the animator on.
struct Listener : Component {
  ENGINE_COMPONENT(Listener)
 public:
  std::vector<std::string> calls;
  bool CallMethod(std::string_view m) override {
    // Returning false for other names tells the caller that nothing here answered. "Late" is
    // accepted so that a call that ought not to happen would show up in the list.
    if (m != "Done" && m != "Tick" && m != "Jump" && m != "Late") return false;
    calls.emplace_back(m);
    // Changes state from inside the animator's own call, so the animator must cope with its
    // current state being replaced while it is still working through a clip's end.
    if (m == "Jump") GetComponent<Animator>()->Play("Other");
    return true;
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    obj = h.engine().CreateGameObject("badge");
    // Clip tracks find their targets by path from the animator's object: "" is obj itself, "Icon"
    // this child and "Icon/Spark" a child of it. Renaming the child would unbind the tracks in
    // Pop.
    icon = h.engine().CreateGameObject("Icon", obj);
    iconSprite = icon->AddComponent<SpriteRenderer>();
    listener = obj->AddComponent<Listener>();
    anim = obj->AddComponent<Animator>();
  }
  // The time scale is global and outlives the fixture, so a test that leaves it at 0 would freeze
  // the tests after it.
  void TearDown() override { Time::SetTimeScale(1); }

  // Has no tracks, so being in this state leaves the objects' values alone.
  static AnimationClip Idle() { return AnimationClip{.name = "Idle", .length = 1, .loop = true}; }
  // One second: rises by 2, the icon fades out and grows then shrinks back.
  static AnimationClip Pop() {
    AnimationClip c{.name = "Pop", .length = 1};
    c.AddLocalPosition("", {{0, {0, 0, 0}}, {1, {0, 2, 0}}})
        .AddAlpha("Icon", {{0, 1}, {1, 0}})
        .AddLocalScale("Icon", {{0, {1, 1, 1}}, {0.5f, {2, 2, 1}}, {1, {1, 1, 1}}});
    return c;
  }

  Harness h;
  GameObject* obj = nullptr;
  GameObject* icon = nullptr;
  SpriteRenderer* iconSprite = nullptr;
  Listener* listener = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, TriggerEntersTheStateAndItsClipSetsValuesAtTime) {
  GameObject* spark = h.engine().CreateGameObject("Spark", icon);
  AnimationClip pop = Pop();
  // The key lies between frame 29 (0.483 s) and frame 30 (0.5 s), so rounding in the summed frame
  // time cannot move the switch to another frame.
  pop.AddActive("Icon/Spark", {{0, false}, {0.49f, true}});  // appears just before half way
  anim->AddState("Idle", Idle()).AddState("Pop", pop).AddTransition("Idle", "pop", "Pop");
  h.Step();
  EXPECT_EQ(anim->currentStateName(), "Idle") << "the first state is the default";
  anim->SetTrigger("pop");
  h.Step();
  ASSERT_EQ(anim->currentStateName(), "Pop");
  EXPECT_FALSE(anim->IsTriggerSet("pop")) << "used up";
  EXPECT_FALSE(spark->activeSelf()) << "posed at time 0 on entry";
  EXPECT_EQ(iconSprite->color.a, 1.f);

  struct At {
    int frames;
    float y, alpha, scale;
    bool sparkOn;
  };
  // Frames counted from entry: 15 = 0.25 s, 30 = 0.5 s, 45 = 0.75 s.
  const At table[] = {{15, 0.5f, 0.75f, 1.5f, false}, {14, 29.f / 30, 31.f / 60, 59.f / 30, false},
                      {1, 1, 0.5f, 2, true}, {15, 1.5f, 0.25f, 1.5f, true}};
  int done = 0;
  // Each row's frames are added to those before it, so the rows must stay in time order.
  for (const At& at : table) {
    h.RunFrames(at.frames);
    done += at.frames;
    SCOPED_TRACE(done);
    // The clip lasts one second, which makes its normalized time equal to the seconds played.
    EXPECT_NEAR(anim->normalizedTime(), done * kFrame, 1e-4f);
    EXPECT_NEAR(obj->transform().localPosition().y, at.y, 1e-4f);
    EXPECT_NEAR(iconSprite->color.a, at.alpha, 1e-4f);
    EXPECT_NEAR(icon->transform().localScale().x, at.scale, 1e-4f);
    EXPECT_EQ(spark->activeSelf(), at.sparkOn) << "a step, not a blend";
  }
}

TEST_F(AnimatorTest, ClipEndCallsItsMethodsOnceAndGoesOnToTheNextState) {
  AnimationClip pop = Pop();
  pop.CallAtEnd("Done");
  anim->AddState("Idle", Idle()).AddState("Pop", pop, "Idle");
  anim->Play("Pop");
  h.RunFrames(59);
  EXPECT_TRUE(listener->calls.empty());
  EXPECT_EQ(anim->currentStateName(), "Pop");
  // Two frames, not one, because 60 summed steps of 1/60 may land just short of the clip's length.
  h.RunFrames(2);
  EXPECT_EQ(listener->calls, std::vector<std::string>{"Done"});
  EXPECT_EQ(anim->currentStateName(), "Idle");
  h.RunFrames(120);
  EXPECT_EQ(listener->calls.size(), 1u);
}

TEST_F(AnimatorTest, ClipWithoutNextStateHoldsItsLastFrame) {
  anim->AddState("Pop", Pop());
  // 1.5 s, half a second past the end; time and pose must stop exactly on the last key, hence the
  // exact comparisons.
  h.RunFrames(90);
  EXPECT_EQ(anim->currentStateName(), "Pop");
  EXPECT_EQ(anim->normalizedTime(), 1.f);
  EXPECT_EQ(obj->transform().localPosition().y, 2.f);
}

TEST_F(AnimatorTest, LoopingClipStartsAgainAndCallsItsEventsEveryPass) {
  AnimationClip spin{.name = "Spin", .length = 0.5f, .loop = true};
  spin.AddLocalPosition("", {{0, {0, 0, 0}}, {0.5f, {1, 0, 0}}}).CallAt(0.25f, "Tick").CallAtEnd("Done");
  anim->AddState("Spin", spin);
  h.RunFrames(66);  // 1.1 s: two passes and a fifth of the third
  // The third pass is only 0.1 s old, short of the event at 0.25 s, so there is no third "Tick".
  // 0.1 / 0.5 gives the 0.2 below.
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"Tick", "Done", "Tick", "Done"}));
  EXPECT_NEAR(anim->normalizedTime(), 0.2f, 1e-3f);
  EXPECT_NEAR(obj->transform().localPosition().x, 0.2f, 1e-3f);
}

TEST_F(AnimatorTest, UnknownTriggerOrStateLogsOneLineAndChangesNothing) {
  anim->AddState("Idle", Idle()).AddAnyStateTransition("pop", "Idle");
  h.Step();
  // Capturing starts after the set-up, so only lines from the calls below are counted.
  LogCapture log;
  anim->SetTrigger("nope");
  anim->SetTrigger("nope");
  h.RunFrames(3);
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("nope"));
  EXPECT_FALSE(anim->Play("Nowhere"));
  EXPECT_EQ(log.Count(), 2);
  EXPECT_TRUE(log.Contains("Nowhere"));
  EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, TriggerWaitsForATransitionFromTheCurrentStateUnlessReset) {
  anim->AddState("A", Idle()).AddState("B", Idle()).AddState("C", Idle());
  anim->AddTransition("A", "go", "B");
  anim->Play("C");
  // Only A has a transition on "go", so in C the trigger stays set instead of being dropped.
  anim->SetTrigger("go");
  h.RunFrames(3);
  EXPECT_EQ(anim->currentStateName(), "C");
  EXPECT_TRUE(anim->IsTriggerSet("go"));
  anim->Play("A");
  h.Step();
  EXPECT_EQ(anim->currentStateName(), "B") << "the waiting trigger fires in A";

  anim->Play("C");
  anim->SetTrigger("go");
  anim->ResetTrigger("go");
  anim->Play("A");
  h.Step();
  EXPECT_EQ(anim->currentStateName(), "A");
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesTheClip) {
  anim->AddState("Pop", Pop());
  h.RunFrames(10);
  float t = anim->stateTime();
  float y = obj->transform().localPosition().y;
  Time::SetTimeScale(0);
  h.RunFrames(100);
  // Exact equality: a step of zero length must not add even a rounding error.
  EXPECT_EQ(anim->stateTime(), t);
  EXPECT_EQ(obj->transform().localPosition().y, y);
}

TEST_F(AnimatorTest, MethodThatChangesStateEndsTheOldClipsCalls) {
  AnimationClip first{.name = "First", .length = 0.5f};
  // Both calls fall due at the same moment, in the order they were added; "Jump" leaves the state
  // before "Late" gets its turn.
  first.CallAtEnd("Jump").CallAtEnd("Late");
  AnimationClip other{.name = "Other", .length = 1};
  // Both keys hold the same value, so x is exactly 5 however long the new state has been playing.
  other.AddLocalPosition("", {{0, {5, 0, 0}}, {1, {5, 0, 0}}});
  anim->AddState("First", first, "Idle").AddState("Other", other).AddState("Idle", Idle());
  h.RunFrames(40);
  EXPECT_EQ(listener->calls, std::vector<std::string>{"Jump"});
  EXPECT_EQ(anim->currentStateName(), "Other") << "not the old clip's next state";
  EXPECT_EQ(obj->transform().localPosition().x, 5.f);
}

TEST_F(AnimatorTest, CopiesAnimateTheirOwnChildren) {
  anim->AddState("Idle", Idle()).AddState("Pop", Pop()).AddAnyStateTransition("pop", "Pop");
  h.Step();  // the original has bound its tracks to its own child
  GameObject* copy = h.engine().Instantiate(obj);
  h.Step();
  copy->GetComponent<Animator>()->SetTrigger("pop");
  // One frame to enter the state at time 0 and 30 more to reach 0.5 s, where alpha is half gone.
  h.RunFrames(31);
  auto* copyIcon = copy->transform().Find("Icon")->gameObject()->GetComponent<SpriteRenderer>();
  EXPECT_NEAR(copyIcon->color.a, 0.5f, 1e-3f);
  EXPECT_EQ(iconSprite->color.a, 1.f) << "the original's child is left alone";
  EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, MissingTargetLogsOnceAndTheRestStillPlays) {
  AnimationClip c{.name = "Odd", .length = 1, .loop = true};
  c.AddAlpha("NoSuchChild", {{0, 1}, {1, 0}}).AddLocalPosition("", {{0, {0, 0, 0}}, {1, {4, 0, 0}}});
  anim->AddState("Odd", c);
  LogCapture log;
  // 2.5 passes of the clip: the broken track is met again on each frame but logged once, and the
  // good one stands half way, at 4 * 0.5 = 2.
  h.RunFrames(150);
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("NoSuchChild"));
  EXPECT_NEAR(obj->transform().localPosition().x, 2.f, 1e-3f);
}

}  // namespace
}  // namespace engine
