// Held touches by screen half, tilt samples on the physics steps, and dragging sprites and
// UI elements.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/app/Harness.h"
#include "engine/core/Input.h"
#include "engine/core/Tilt.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "vrellib/InputManager.h"
#include "vrellib/SpriteDrag.h"
#include "vrellib/UIDrag.h"

using namespace engine;

namespace {

// 720 x 1280 pixels showing 9 x 16 units: 80 pixels a unit, the origin in the middle.
Vector2 ScreenOf(Vector2 world) { return {360 + world.x * 80, 640 + world.y * 80}; }

// Each test feeds pointer, key or tilt state into the static Input and Tilt, steps the harness so
// the components see it, then checks what they raised or moved. That state does not belong to the
// harness, so it is cleared around each test rather than dying with it.
class TouchInput : public testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    auto* cam = h.engine().CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    // Half the visible height in units: 1280 pixels over 16 units gives the 80 pixels a unit that
    // ScreenOf has written in. Change the two together, or the world-space drags miss their
    // targets.
    camera->orthographicSize = 8;
  }
  void TearDown() override {
    // Drops the injected reading, which would otherwise carry over into a later test that reads
    // Tilt::acceleration().
    Tilt::Inject(std::nullopt);
    Input::Reset();
  }
  Harness h;
  Camera* camera = nullptr;
};

// The events are counted per frame, not per press: x = 100 lies left of 360, so five held frames
// give five left and five down events, and the three frames after the release add none.
TEST_F(TouchInput, AHoldRaisesItsHalfEveryFrameAndTheMiddleCountsAsRight) {
  auto* input = h.engine().CreateGameObject("input")->AddComponent<vrel::InputManager>();
  int left = 0, right = 0, down = 0, up = 0;
  input->on_left_event.Add([&] { ++left; });
  input->on_right_event.Add([&] { ++right; });
  input->on_touch_down_event.Add([&] { ++down; });
  input->on_touch_up_event.Add([&] { ++up; });
  Input::InjectPointerDown({100, 300});
  h.RunFrames(5);
  Input::InjectPointerUp({100, 300});
  h.RunFrames(3);
  EXPECT_EQ(left, 5);
  EXPECT_EQ(right, 0);
  EXPECT_EQ(down, 5);
  Input::InjectPointerDown({360, 300});
  h.Step();
  Input::InjectPointerUp({360, 300});
  h.Step();
  EXPECT_EQ(right, 1) << "exactly half the width is the right half";
  EXPECT_EQ(up, 0) << "only OnTouchUp raises it";
  // Called directly, the methods raise their events without any pointer, so left goes from 5 to 6.
  input->OnTouchUp();
  input->OnLeft();
  EXPECT_EQ(up, 1);
  EXPECT_EQ(left, 6);
  EXPECT_EQ(vrel::InputManager::Instance(), input);
}

// The steps taken with is_accelerate off must not count towards the eleven. If they did, 30 steps
// would leave the count at 8 and a sample would arrive on the third step after switching on,
// failing the check after ten.
TEST_F(TouchInput, TiltIsSampledOnEveryEleventhPhysicsStepOnlyWhenAsked) {
  auto* input = h.engine().CreateGameObject("input")->AddComponent<vrel::InputManager>();
  std::vector<Vector3> samples;
  input->on_accelerate_event.Add([&](Vector3 a) { samples.push_back(a); });
  Tilt::Inject(Vector3{0.5f, -0.5f, -0.7f});
  for (int i = 0; i < 30; ++i) h.Step(0.02f);  // one physics step a frame
  EXPECT_TRUE(samples.empty()) << "is_accelerate off";
  input->is_accelerate = true;
  for (int i = 0; i < 10; ++i) h.Step(0.02f);
  EXPECT_TRUE(samples.empty());
  h.Step(0.02f);
  ASSERT_EQ(samples.size(), 1u) << "the 11th step";
  EXPECT_EQ(samples[0], Vector3(0.5f, -0.5f, -0.7f));
  // The count starts over after a sample, so the second one needs another full eleven steps.
  for (int i = 0; i < 11; ++i) h.Step(0.02f);
  EXPECT_EQ(samples.size(), 2u);
}

// With no key held, or with opposite keys cancelling out, the reading is (0, 0, -1), a device
// lying flat. Otherwise it is a unit vector in the x-y plane, so two keys at right angles give
// about 0.707 on each axis.
TEST_F(TouchInput, ArrowKeysTiltTheDesktop) {
  struct Case {
    std::vector<SDL_Keycode> keys;
    Vector3 expected;
  };
  const float d = std::sqrt(0.5f);
  const Case cases[] = {
      {{}, {0, 0, -1}},
      {{SDLK_LEFT}, {-1, 0, 0}},
      {{SDLK_UP}, {0, 1, 0}},
      {{SDLK_RIGHT, SDLK_DOWN}, {d, -d, 0}},
      {{SDLK_LEFT, SDLK_RIGHT}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    for (SDL_Keycode k : c.keys) Input::InjectKeyDown(k);
    h.Step();
    const Vector3 a = Tilt::acceleration();
    EXPECT_NEAR(a.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(a.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(a.z, c.expected.z, 1e-3f);
    // Released and stepped so that the next case starts with no key held.
    for (SDL_Keycode k : c.keys) Input::InjectKeyUp(k);
    h.Step();
  }
}

TEST_F(TouchInput, ASpriteFollowsAFingerThatStartsOnIt) {
  auto* sprite = h.engine().CreateGameObject("sprite");
  sprite->transform().SetPosition({0, 0, 2});
  // One unit square around the origin, which is 40 pixels to each side of the screen's centre.
  sprite->AddComponent<BoxCollider2D>()->size = {1, 1};
  sprite->AddComponent<vrel::SpriteDrag>()->rayCastCamera = camera->Self<Camera>();
  h.Step();

  // Beside it: nothing moves.
  Input::InjectPointerDown(ScreenOf({2, 2}));
  // The path runs from (2, 2) to the sprite's centre and is over its box from the eighth move, at
  // (0.4, 0.4). It still grabs nothing, because what counts is where the press began.
  for (int i = 1; i <= 10; ++i) {
    Input::InjectPointerMove(ScreenOf({2 - 0.2f * i, 2 - 0.2f * i}));
    h.Step();
  }
  Input::InjectPointerUp(ScreenOf({0, 0}));
  h.Step();
  EXPECT_EQ(sprite->transform().position(), Vector3(0, 0, 2));

  // On it: it stays under the finger, its z kept.
  Input::InjectPointerDown(ScreenOf({0, 0}));
  // Lets the drag see the press at its starting point before the first move.
  h.Step();
  for (int i = 1; i <= 10; ++i) {
    Input::InjectPointerMove(ScreenOf({0.2f * i, -0.1f * i}));
    h.Step();
  }
  EXPECT_NEAR(sprite->transform().position().x, 2, 0.02f);
  EXPECT_NEAR(sprite->transform().position().y, -1, 0.02f);
  EXPECT_FLOAT_EQ(sprite->transform().position().z, 2);
  Input::InjectPointerUp(ScreenOf({2, -1}));
  h.Step();
}

TEST_F(TouchInput, AUiDragFollowsThePointerAndNeedsAPressOnTheElement) {
  auto* canvas = h.engine().CreateGameObject("Canvas");
  canvas->AddComponent<RectTransform>();
  // Keeps UI units equal to screen pixels, so pointer positions can be compared directly with the
  // rect's.
  canvas->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  auto* panel = h.engine().CreateGameObject("panel", canvas);
  panel->AddComponent<RectTransform>()->sizeDelta = {400, 400};
  auto* knob = h.engine().CreateGameObject("knob", panel);
  knob->AddComponent<RectTransform>()->sizeDelta = {100, 100};
  knob->AddComponent<UiImage>();
  // Staying inside the parent is off by default, which this test relies on to leave the panel.
  EXPECT_FALSE(knob->AddComponent<vrel::UIDrag>()->keepInParent);
  h.Step();
  auto* rect = knob->GetComponent<RectTransform>();

  // The knob covers 310..410 by 590..690 pixels, so this press is on its exact centre and the
  // rect's position should equal the pointer's afterwards. The panel spans 160..560 by 440..840,
  // and both targets below lie outside it.
  Input::InjectPointerDown({360, 640});
  h.Step();
  // Past the panel's corners: the element's point stays on the pointer's.
  for (Vector2 to : {Vector2(700, 1200), Vector2(20, 30)}) {
    Input::InjectPointerMove(to);
    h.Step();
    EXPECT_NEAR(rect->position().x, to.x, 0.5f);
    EXPECT_NEAR(rect->position().y, to.y, 0.5f);
  }
  Input::InjectPointerUp({20, 30});
  h.Step();
}

// The knob's centre may move by half the panel less half the knob, 200 - 50 = 150 units each way
// from the panel's centre. Both limits are checked on both axes.
TEST_F(TouchInput, AUiDragKeptInItsPanelStopsAtTheEdgesAndNeedsAPressOnTheElement) {
  auto* canvas = h.engine().CreateGameObject("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  auto* panel = h.engine().CreateGameObject("panel", canvas);
  panel->AddComponent<RectTransform>()->sizeDelta = {400, 400};
  auto* knob = h.engine().CreateGameObject("knob", panel);
  knob->AddComponent<RectTransform>()->sizeDelta = {100, 100};
  knob->AddComponent<UiImage>();
  knob->AddComponent<vrel::UIDrag>()->keepInParent = true;
  h.Step();
  auto* rect = knob->GetComponent<RectTransform>();

  // A press beside the knob drags nothing.
  Input::InjectPointerDown({360 + 120, 640});
  h.Step();
  // The press at x = 480 is 70 pixels past the knob's right edge but still within the panel, so
  // pressing the parent does not start a drag either.
  Input::InjectPointerMove({360 + 150, 640 + 50});
  h.Step();
  Input::InjectPointerUp({360 + 150, 640 + 50});
  h.Step();
  EXPECT_EQ(rect->anchoredPosition, Vector2(0, 0));

  // On the knob: it follows, then stops at the panel's edges.
  Input::InjectPointerDown({360, 640});
  h.Step();
  // An offset of (60, -40) is inside the limit of 150, so the knob follows it exactly.
  Input::InjectPointerMove({360 + 60, 640 - 40});
  h.Step();
  EXPECT_NEAR(rect->anchoredPosition.x, 60, 0.5f);
  EXPECT_NEAR(rect->anchoredPosition.y, -40, 0.5f);
  // The pointer is now (340, 560) from the centre, and each axis is held at 150 on its own.
  Input::InjectPointerMove({700, 1200});
  h.Step();
  EXPECT_NEAR(rect->anchoredPosition.x, 150, 0.5f) << "its right edge on the panel's";
  EXPECT_NEAR(rect->anchoredPosition.y, 150, 0.5f);
  // Within the same press the knob leaves one corner for the opposite one, so reaching a limit
  // does not end the drag.
  Input::InjectPointerMove({0, 0});
  h.Step();
  EXPECT_NEAR(rect->anchoredPosition.x, -150, 0.5f);
  EXPECT_NEAR(rect->anchoredPosition.y, -150, 0.5f);
  Input::InjectPointerUp({0, 0});
  h.Step();
  Input::InjectPointerMove({360, 640});
  h.Step();
  EXPECT_NEAR(rect->anchoredPosition.x, -150, 0.5f) << "released: it stays";
}

}  // namespace
