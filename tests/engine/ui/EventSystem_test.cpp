/*
 * Feeds mouse and touch input to a headless engine and checks which widget is hit, when a click
 * fires and what the over-UI query answers. The fixture makes one canvas with one button, whose
 * listener records the frame number of each click, while a probe component records the query's
 * answer during its own Update. Injected input takes effect in a later Step, so tests queue it,
 * step, and then look at the results.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTestScene.h"

namespace engine {
namespace {

// Asks what the game's input code asks, in its frame step.
class OverUiProbe : public Component {
  ENGINE_COMPONENT(OverUiProbe)
 public:
  // Borrowed from the fixture; while it is null the probe records nothing.
  std::vector<bool>* mouse = nullptr;
  void Update() override {
    // Adds one entry per frame, so the vector's length must match the number of frames stepped
    // since it was cleared.
    if (mouse) mouse->push_back(EventSystem::Current().IsPointerOverGameObject());
  }
};

class EventSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 1080x1920: 1.5 px per canvas unit, so a unit/pixel mix-up shows.
    Screen::SetSize(1080, 1920);
    auto* probe = e.CreateGameObject("probe")->AddComponent<OverUiProbe>();
    probe->mouse = &overUi;
    // The canvas is 720 by 1280 units with its centre at (360, 640), so this offset puts the
    // button's centre at (360, 840), which is pixel (540, 1260).
    button = MakeButton(e, canvas->gameObject(), "button", {.position = {0, 200}, .size = {200, 100}});
    button->onClick.AddListener([this] { clicks.push_back(Time::frameCount()); });
    // The probe already runs in this frame, so tests that compare overUi clear it first.
    h.Step();
  }
  // The button spans canvas units 260..460 x 790..890, pixels 390..690 x 1185..1335.
  static constexpr Vector2 kOnButton{540, 1260};
  // Same column as the button but 185 pixels under its lower edge.
  static constexpr Vector2 kBeside{540, 1000};

  // Must stay above e and canvas, whose initialisers use it in declaration order.
  Harness h{1080, 1920};
  Engine& e = h.engine();
  Canvas* canvas = MakeCanvas(e);
  Button* button = nullptr;
  std::vector<bool> overUi;
  std::vector<uint64_t> clicks;
};

TEST_F(EventSystemTest, TapOnButtonClicksInReleaseFrameAndIsOverUiInPressFrame) {
  overUi.clear();
  // Only queues the tap: the next frame gets the press and the one after it the release.
  h.Tap(kOnButton);
  h.Step();  // press
  uint64_t pressFrame = Time::frameCount();
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(button->targetGraphic->widgetTint(), button->colors.pressedColor);
  EXPECT_TRUE(clicks.empty());
  h.Step();  // release
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], pressFrame + 1);
  EXPECT_FALSE(button->IsPressed());
  // The answer is already true in the Update of the press frame, so game code asking there can
  // leave that press to the UI.
  EXPECT_EQ(overUi, (std::vector<bool>{true, true}));
  h.Step();
  EXPECT_EQ(button->targetGraphic->widgetTint(), button->colors.normalColor);
}

TEST_F(EventSystemTest, TapBesideButtonNeitherClicksNorIsOverUi) {
  overUi.clear();
  h.Tap(kBeside);
  h.RunFrames(3);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(overUi, (std::vector<bool>{false, false, false}));
  // Before a first click the stored time lies over a million seconds back, so code measuring the
  // time since the last click sees a long gap.
  EXPECT_LT(EventSystem::Current().lastClickTime(), Time::unscaledTimeAsDouble() - 1e6) << "no click yet";
}

TEST_F(EventSystemTest, TheLastClickTimeIsTheReleaseFramesUnscaledTime) {
  Time::SetTimeScale(0);  // a paused game's buttons click all the same
  h.Tap(kOnButton);
  h.Step();
  h.Step();
  // Read straight after the release frame. The tap beside the button that follows must not move
  // the stored time, though unscaled time runs on.
  const double clickedAt = Time::unscaledTimeAsDouble();
  h.Tap(kBeside);
  h.RunFrames(3);
  // Put back before the ASSERT below, which would leave the test early on a failure and skip the
  // reset.
  Time::SetTimeScale(1);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_DOUBLE_EQ(EventSystem::Current().lastClickTime(), clickedAt);
}

TEST_F(EventSystemTest, HiddenOrNonTargetButtonsAreNotOverUiAndDoNotClick) {
  struct Case {
    const char* name;
    std::function<void(Button*)> hide;
  };
  // Each entry breaks a different condition for a hit: the object, its parent canvas, the
  // graphic's flag or enabled state, a canvas group, or a size above zero.
  const Case cases[] = {
      {"inactive object", [](Button* b) { b->gameObject()->SetActive(false); }},
      {"inactive canvas", [](Button* b) { b->transform().parent()->gameObject()->SetActive(false); }},
      {"raycastTarget false", [](Button* b) { b->GetComponent<Graphic>()->raycastTarget = false; }},
      {"disabled image", [](Button* b) { b->GetComponent<Graphic>()->SetEnabled(false); }},
      {"canvas group not blocking", [](Button* b) { b->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
      {"scaled to nothing", [](Button* b) { b->transform().SetLocalScale({0, 0, 0}); }},
  };
  for (const Case& c : cases) {
    // A new engine for each case keeps one way of hiding from carrying over into the next.
    Harness local{1080, 1920};
    Canvas* cv = MakeCanvas(local.engine());
    Button* b = MakeButton(local.engine(), cv->gameObject(), "button", {.position = {0, 200}, .size = {200, 100}});
    int count = 0;
    b->onClick.AddListener([&count] { ++count; });
    c.hide(b);
    local.Step();
    // Puts the pointer where the button would be, so a false answer below comes from the hiding
    // and not from the pointer's position.
    Input::InjectPointerMove(kOnButton);
    local.Tap(kOnButton);
    local.Step();
    EXPECT_FALSE(EventSystem::Current().IsPointerOverGameObject()) << c.name;
    // The over-UI answer was checked after the press; this frame handles the release, when a click
    // would fire.
    local.Step();
    EXPECT_EQ(count, 0) << c.name;
  }
}

TEST_F(EventSystemTest, ReleaseElsewhereOrOnAnotherButtonIsNoClick) {
  // Centred at canvas unit (360, 440), which is pixel (540, 660), the second release point below.
  Button* other = MakeButton(e, canvas->gameObject(), "other", {.position = {0, -200}, .size = {200, 100}});
  int otherClicks = 0;
  other->onClick.AddListener([&otherClicks] { ++otherClicks; });
  h.Step();
  for (Vector2 releaseAt : {kBeside, Vector2{540, 660}}) {  // off both; on the other button
    // Down, move and up go in separate frames so that the pressed state can be read while the
    // pointer is held away from the button.
    Input::InjectPointerDown(kOnButton);
    h.Step();
    Input::InjectPointerMove(releaseAt);
    h.Step();
    EXPECT_FALSE(button->IsPressed()) << "pressed tint only while still over the button";
    Input::InjectPointerUp(releaseAt);
    h.Step();
  }
  EXPECT_TRUE(clicks.empty());
  // The other button got the release without the press, and a click needs both on the same button.
  EXPECT_EQ(otherClicks, 0);
}

TEST_F(EventSystemTest, NotInteractableButtonShowsDisabledTintAndIgnoresTaps) {
  for (int way = 0; way < 2; ++way) {
    if (way == 0) button->interactable = false;
    else {
      // Switched back on so that the canvas group alone disables the button in the second pass.
      button->interactable = true;
      canvas->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    }
    h.Tap(kOnButton);
    h.RunFrames(2);
    EXPECT_EQ(button->targetGraphic->widgetTint(), button->colors.disabledColor) << way;
    EXPECT_TRUE(EventSystem::Current().IsPointerOverGameObject()) << "still UI, just not usable";
  }
  EXPECT_TRUE(clicks.empty());
}

TEST_F(EventSystemTest, TopmostCanvasAndLaterSiblingTakeTheClick) {
  Canvas* front = MakeCanvas(e, 10, "front");
  Canvas* back = MakeCanvas(e, -10, "back");
  std::vector<std::string> got;
  auto add = [&](Canvas* c, const std::string& name) {
    Button* b = MakeButton(e, c->gameObject(), name, {.position = {0, 200}, .size = {200, 100}});
    // The name is copied into the listener, which outlives this call.
    b->onClick.AddListener([&got, name] { got.push_back(name); });
  };
  add(back, "back");
  add(canvas, "middle-first");
  add(canvas, "middle-last");  // a later sibling draws on top of `button` and the first one
  h.Tap(kOnButton);
  h.RunFrames(2);
  // The front canvas was there for the first tap but held no button. Now its button covers the
  // same spot and wins by canvas order.
  add(front, "front");
  h.Tap(kOnButton);
  h.RunFrames(2);
  EXPECT_EQ(got, (std::vector<std::string>{"middle-last", "front"}));
  EXPECT_TRUE(clicks.empty());
}

TEST_F(EventSystemTest, TouchesClickPerFingerAndReportOverUiPerFinger) {
  Input::InjectTouch(7, kOnButton, true);
  Input::InjectTouch(8, kBeside, true);
  h.Step();
  EventSystem& es = EventSystem::Current();
  // Ids are read back from Input, so the test doesn't depend on the injected numbers being
  // reported unchanged.
  int onButton = Input::GetTouch(0).fingerId, beside = Input::GetTouch(1).fingerId;
  EXPECT_TRUE(es.IsPointerOverGameObject(onButton));
  EXPECT_FALSE(es.IsPointerOverGameObject(beside));
  EXPECT_FALSE(es.IsPointerOverGameObject(42)) << "no such finger";
  // The other finger lifting on the button is not the one that pressed it.
  Input::InjectTouch(8, kOnButton, false);
  h.Step();
  EXPECT_TRUE(clicks.empty());
  Input::InjectTouch(7, kOnButton, false);
  h.Step();
  EXPECT_EQ(clicks.size(), 1u);
}

// A brisk tap on a slow frame: the finger's down and up are handled in the same frame.
TEST_F(EventSystemTest, DownAndUpInOneFrameIsAClick) {
  struct Case {
    const char* what;
    // With both set, one tap arrives as touch and as mouse events and must still count as a single
    // click.
    bool finger, mouseCopy;
    int taps;  // one tap a frame, each down and up together
  };
  for (const Case& c : {Case{"finger", true, false, 1}, Case{"finger with its mouse copy", true, true, 1},
                        Case{"mouse", false, true, 1}, Case{"finger, twice in two frames", true, false, 2}}) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    for (int i = 0; i < c.taps; ++i) {
      // Both downs go in before either up, so the touch and its mouse copy overlap within the
      // frame.
      if (c.finger) Input::InjectTouch(3, kOnButton, true);
      if (c.mouseCopy) Input::InjectPointerDown(kOnButton);
      if (c.finger) Input::InjectTouch(3, kOnButton, false);
      if (c.mouseCopy) Input::InjectPointerUp(kOnButton);
      h.Step();
    }
    // Spare frames, so that a late second click would show up in the count.
    h.RunFrames(2);
    EXPECT_EQ(clicks.size(), static_cast<size_t>(c.taps));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(Input::touchCount(), 0) << "the lifted finger is gone";
  }
}

TEST_F(EventSystemTest, ListenerThatThrowsIsLoggedAndTheButtonKeepsWorking) {
  // The exception must end in the log and not escape from the frame, or the steps below would not
  // finish.
  button->onClick.AddListener([] { throw std::runtime_error("boom"); });
  LogCapture log;
  h.Tap(kOnButton);
  h.RunFrames(2);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_TRUE(log.Contains("boom"));
  h.Tap(kOnButton);
  h.RunFrames(2);
  EXPECT_EQ(clicks.size(), 2u) << "the button keeps working";
}

TEST_F(EventSystemTest, ToggleFlipsOnClickAndShowsItsCheckmarkWhileOn) {
  GameObject* go = MakeImage(e, canvas->gameObject(), "toggle", {.position = {0, -200}, .size = {200, 100}})
                       ->gameObject();
  UiImage* check = MakeImage(e, go, Toggle::kCheckmarkName, {.size = {50, 50}});
  // The checkmark sits in the middle, right under the tap. As it is no target, the hit goes to the
  // toggle's own image.
  check->raycastTarget = false;
  auto* toggle = go->AddComponent<Toggle>();
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&changes](bool on) { changes.push_back(on); });
  // The test never assigns graphic: the toggle has to pick up the child by its name.
  ASSERT_EQ(toggle->graphic.Get(), check);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(check->widgetAlpha(), 1.f);
  for (int i = 0; i < 2; ++i) {
    h.Tap({540, 660});
    h.RunFrames(2);
  }
  // It starts on, so the first tap reports false and the second true.
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
  // The checkmark hides at once, with no frame stepped, and the listener is not called.
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_EQ(check->widgetAlpha(), 0.f);
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(EventSystemTest, TemplateCopiesOfAButtonPointAtTheirOwnGraphic) {
  GameObject* tmpl = e.CreateTemplate("tmpl");
  tmpl->AddComponent<RectTransform>()->sizeDelta = {200, 100};
  tmpl->AddComponent<UiImage>();
  auto* b = tmpl->AddComponent<Button>();
  // Points at the template's own image. Instantiate has to redirect this to the copy's image, or
  // tinting the copy would colour the template.
  b->targetGraphic = tmpl->GetComponent<UiImage>()->Self<Graphic>();
  GameObject* copy = e.Instantiate(tmpl, canvas->gameObject());
  auto* copied = copy->GetComponent<Button>();
  EXPECT_EQ(copied->targetGraphic.Get(), copy->GetComponent<UiImage>());
}

}  // namespace
}  // namespace engine
