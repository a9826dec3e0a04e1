/*
 * Steps the engine through Harness and checks hook order, scene loading, templates and copies,
 * deferred destruction, searches, transforms, delayed calls and fixed steps. Tracer components
 * report each hook as "label.Hook" through Trace, which appends to the list that g_trace points
 * at, the running fixture's own. Tests compare that list with an expected order, and often clear
 * it first so that earlier hooks do not count.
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

// Null outside a running EngineTest; Trace then drops what it is given.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
  if (g_trace) g_trace->push_back(s);
}

class Tracer : public Component {
  ENGINE_COMPONENT(Tracer)
 public:
  std::string label;
  void Awake() override { Trace(label + ".Awake"); }
  void OnEnable() override { Trace(label + ".OnEnable"); }
  void Start() override { Trace(label + ".Start"); }
  void Update() override { Trace(label + ".Update"); }
  void LateUpdate() override { Trace(label + ".LateUpdate"); }
  void OnDisable() override { Trace(label + ".OnDisable"); }
  void OnDestroy() override { Trace(label + ".OnDestroy"); }
  void OnApplicationPause(bool paused) override { Trace(label + (paused ? ".Paused" : ".Back")); }
  // Receives the calls that Invoke makes by name. Returning false reports an unknown name, as for
  // "NoSuchMethod" below.
  bool CallMethod(std::string_view m) override {
    if (m == "Ping") {
      Trace(label + ".Ping");
      return true;
    }
    return false;
  }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_trace = &trace; }
  // Needed before the members go: trace is declared after h and so destroyed first, and a hook run
  // while h is destroyed must not write to it.
  void TearDown() override { g_trace = nullptr; }
  Tracer* Make(const std::string& label, GameObject* parent = nullptr) {
    auto* go = h.engine().CreateGameObject(label, parent);
    auto* t = go->AddComponent<Tracer>();
    // Set only after AddComponent returns, so a hook run inside that call would be traced without
    // a label.
    t->label = label;
    return t;
  }
  Harness h;
  std::vector<std::string> trace;
};

TEST_F(EngineTest, SceneLoadRunsEveryCreationHookBeforeAnyFirstFrameHook) {
  h.engine().RegisterScene("S", [](Engine& e) {
    for (const char* n : {"a", "b"}) {
      auto* go = e.CreateGameObject(n);
      go->AddComponent<Tracer>()->label = n;
    }
  });
  h.LoadScene("S");
  // The Awake lines carry labels that are set after AddComponent, so the hooks wait at least that
  // long. Each object wakes and enables before the next one, while Start, Update and LateUpdate
  // each go through all objects before the next phase begins.
  std::vector<std::string> expected = {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable",
                                       "a.Start", "b.Start",    "a.Update", "b.Update",
                                       "a.LateUpdate", "b.LateUpdate"};
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(h.engine().activeSceneName(), "S");
}

TEST_F(EngineTest, UnknownSceneLogsOnceAndKeepsCurrentScene) {
  Make("keep");
  LogCapture log;
  EXPECT_FALSE(h.engine().LoadScene("Nowhere"));
  h.Step();
  EXPECT_EQ(log.Count(), 1);
  EXPECT_TRUE(log.Contains("Nowhere"));
  EXPECT_NE(h.engine().Find("keep"), nullptr);
}

TEST_F(EngineTest, SceneLoadDestroysOldObjects) {
  h.engine().RegisterScene("A", [](Engine& e) { e.CreateGameObject("fromA"); });
  h.engine().RegisterScene("B", [](Engine& e) { e.CreateGameObject("fromB"); });
  h.LoadScene("A");
  // A Ref can be tested after its object is gone; a raw pointer would dangle once scene B is
  // loaded.
  Ref<GameObject> a = h.engine().Find("fromA")->Self();
  h.LoadScene("B");
  EXPECT_FALSE(a);
  EXPECT_NE(h.engine().Find("fromB"), nullptr);
}

TEST_F(EngineTest, InactiveCopyWakesOnFirstActivationAndStartsBeforeItsFirstUpdate) {
  auto* tmpl = h.engine().CreateTemplate("t");
  tmpl->AddComponent<Tracer>()->label = "t";
  h.Step();
  EXPECT_TRUE(trace.empty()) << "templates never run hooks";
  GameObject* copy = h.engine().InstantiateInactive(tmpl);
  EXPECT_TRUE(trace.empty());
  copy->SetActive(true);
  // Awake and OnEnable run inside SetActive itself; Start waits for the next frame.
  EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
  trace.clear();
  h.Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"t.Start", "t.Update", "t.LateUpdate"}));
}

TEST_F(EngineTest, InstantiateCopiesTheTreeDeeply) {
  auto* tmpl = h.engine().CreateTemplate("root");
  tmpl->SetTag("Circle");
  tmpl->SetLayer(5);
  // With the template as parent, the child becomes part of what Instantiate copies.
  auto* child = h.engine().CreateGameObject("kid", tmpl);
  child->transform().SetLocalPosition({1, 2, 0});
  child->AddComponent<Tracer>()->label = "kid";
  GameObject* copy = h.engine().Instantiate(tmpl, {3, 4, 0}, {0, 0, 90});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->tag(), "Circle");
  EXPECT_EQ(copy->layer(), 5);
  Transform* kid = copy->transform().Find("kid");
  ASSERT_NE(kid, nullptr);
  // The copy must have a child of its own instead of sharing the template's.
  EXPECT_NE(kid->gameObject(), child);
  // The quarter turn takes (1, 2) to (-2, 1), and adding (3, 4) gives (1, 5).
  Vector3 p = kid->position();  // (1,2) turned 90 degrees, then moved to (3,4)
  EXPECT_NEAR(p.x, 1.f, 1e-5f);
  EXPECT_NEAR(p.y, 5.f, 1e-5f);
  EXPECT_EQ(kid->gameObject()->GetComponent<Tracer>()->label, "kid");
  EXPECT_EQ(h.engine().FindWithTag("Circle"), copy) << "the template itself is never found";
}

TEST_F(EngineTest, DestroyIsDeferredAndHandlesReadNoneAfterwards) {
  Tracer* t = Make("x");
  h.Step();
  Ref<Tracer> ref = t->Self<Tracer>();
  Ref<GameObject> obj = t->gameObject()->Self();
  trace.clear();
  h.engine().Destroy(t->gameObject());
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  h.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(obj);
  ASSERT_GE(trace.size(), 2u);
  // Only the tail is compared, because frame hooks may still run in the same step before the
  // object is removed.
  EXPECT_EQ(std::vector<std::string>(trace.end() - 2, trace.end()),
            (std::vector<std::string>{"x.OnDisable", "x.OnDestroy"}));
  EXPECT_EQ(h.engine().Find("x"), nullptr);
}

TEST_F(EngineTest, FindsAndMissingComponents) {
  Tracer* t = Make("a");
  t->gameObject()->SetTag("Spike");
  Make("b", t->gameObject());
  EXPECT_EQ(h.engine().FindWithTag("Spike"), t->gameObject());
  EXPECT_EQ(h.engine().FindObjectOfType<Tracer>(), t);
  // The search includes the object it starts from, so both a and b count.
  EXPECT_EQ(t->gameObject()->GetComponentsInChildren<Tracer>().size(), 2u);
  t->gameObject()->SetActive(false);
  EXPECT_EQ(h.engine().FindObjectOfType<Tracer>(), nullptr);
  EXPECT_EQ(h.engine().Find("b"), nullptr) << "inactive in hierarchy";
  // Passing true also counts components on inactive objects.
  EXPECT_EQ(t->gameObject()->GetComponentsInChildren<Tracer>(true).size(), 2u);
  // A type that no object carries, so the lookup has to come back null.
  struct Other : Component {
    ENGINE_COMPONENT(Other)
  };
  EXPECT_EQ(t->GetComponent<Other>(), nullptr);
}

TEST_F(EngineTest, HookThatThrowsIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Component {
    ENGINE_COMPONENT(Thrower)
   public:
    void Update() override { throw std::runtime_error("boom"); }
  };
  h.engine().CreateGameObject("bad")->AddComponent<Thrower>();
  Make("good");
  LogCapture log;
  h.Step();
  // The bad object is created first and throws in both frames; an exception that escaped the
  // update loop would cost the good one its updates.
  h.Step();
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "good.Update"), 2);
}

TEST_F(EngineTest, TheAppGoingAwayAndComingBackIsToldToStartedActiveComponents) {
  Make("on");
  Make("off")->gameObject()->SetActive(false);
  h.Step();
  Make("fresh");  // not started yet
  trace.clear();
  h.engine().ApplicationPaused(true);
  h.engine().ApplicationPaused(false);
  EXPECT_EQ(trace, (std::vector<std::string>{"on.Paused", "on.Back"}));
}

TEST_F(EngineTest, TransformWorldAndLocal) {
  auto* parent = h.engine().CreateGameObject("p");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  parent->transform().SetLocalScale({2, 2, 1});
  auto* child = h.engine().CreateGameObject("c", parent);
  child->transform().SetLocalPosition({1, 0, 0});
  // The parent's scale turns (1, 0) into (2, 0), its rotation into (0, 2), and its position into
  // (10, 2).
  Vector3 w = child->transform().position();
  EXPECT_NEAR(w.x, 10.f, 1e-5f);
  EXPECT_NEAR(w.y, 2.f, 1e-5f);
  // The same steps backwards: (10, 4) less (10, 0) is (0, 4), turned back (4, 0), and halved (2,
  // 0).
  child->transform().SetPosition({10, 4, 0});
  EXPECT_NEAR(child->transform().localPosition().x, 2.f, 1e-5f);
  EXPECT_NEAR(child->transform().localPosition().y, 0.f, 1e-5f);
  EXPECT_FLOAT_EQ(child->transform().eulerAngles().z, 90.f);
  // This is the child's own world position, so it maps to the child's origin.
  Vector3 local = child->transform().InverseTransformPoint({10, 4, 0});
  EXPECT_NEAR(local.x, 0.f, 1e-5f);
  // Re-parenting keeps the world pose.
  child->transform().SetParent(nullptr);
  EXPECT_NEAR(child->transform().position().y, 4.f, 1e-5f);
  EXPECT_FLOAT_EQ(child->transform().eulerAngles().z, 90.f);
  // Without the parent, the child's own scale must hold the 2 that it used to inherit.
  EXPECT_FLOAT_EQ(child->transform().localScale().x, 2.f);
}

TEST_F(EngineTest, DelayedCallByNameRunsInGameTimeAndCancels) {
  Tracer* t = Make("d");
  h.Step();
  trace.clear();
  t->Invoke("Ping", 0.5f);
  Time::SetTimeScale(0);
  h.RunFrames(120);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "d.Ping"), 0) << "time scale 0 holds the call";
  Time::SetTimeScale(1);
  // 29 frames make about 0.483 s, still short of the delay.
  h.RunFrames(29);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "d.Ping"), 0);
  h.RunFrames(1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "d.Ping"), 1) << "30 frames of 1/60 s reach 0.5 s";
  t->Invoke("Ping", 0.2f);
  EXPECT_TRUE(t->IsInvoking("Ping"));
  t->CancelInvoke("Ping");
  // Half a second is well past the 0.2 s delay, so a call that was still pending would have shown
  // up.
  h.RunFrames(30);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "d.Ping"), 1);
  LogCapture log;
  t->Invoke("NoSuchMethod", 0);
  h.Step();
  EXPECT_EQ(log.Count(), 1);
}

TEST_F(EngineTest, FixedStepsFollowGameTimeAndAreCapped) {
  struct Counter : EngineSystem {
    int steps = 0;
    void FixedStep(float) override { ++steps; }
  } counter;
  h.engine().AddSystem(&counter);
  h.RunFrames(10, 0.05f);  // 0.5 s
  // 25 steps in 0.5 s means one step for each 0.02 s.
  EXPECT_EQ(counter.steps, 25);
  counter.steps = 0;
  // One second would need 50 steps; the cap allows 5 in a frame, so a long stall cannot pile up
  // work.
  h.Step(1.0f);
  EXPECT_EQ(counter.steps, 5);
  counter.steps = 0;
  Time::SetTimeScale(0);
  h.RunFrames(10, 0.05f);
  EXPECT_EQ(counter.steps, 0);
  // The counter lives on this function's stack while the engine lives on in the fixture, so it
  // must be taken out before returning.
  h.engine().RemoveSystem(&counter);
}

}  // namespace
