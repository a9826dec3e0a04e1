#include "engine/core/Input.h"

#include <gtest/gtest.h>

using engine::Input;
using engine::TouchPhase;

namespace {

class InputTest : public testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  static void Finger(int64_t id, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.fingerId = id;
    Input::HandleEvent(e);
  }
  static bool HasFingerLive(int fingerId) {
    for (int i = 0; i < Input::touchCount(); ++i)
      if (Input::GetTouch(i).fingerId == fingerId) return true;
    return false;
  }
};

// 20 fingers a frame that never come up: slots stay bounded and new fingers still get in.
TEST_F(InputTest, FingersThatNeverComeUpHoldAtMostTenSlots) {
  int64_t next = 1000;
  for (int frame = 0; frame < 470; ++frame) {
    Input::BeginFrame();
    for (int i = 0; i < 20; ++i) Finger(next++, true);
    ASSERT_LE(Input::touchCount(), 10) << "frame " << frame;
  }
  EXPECT_EQ(Input::touchCount(), 10);
  // The latest down took a slot and is reported as begun.
  bool latestBegan = false;
  for (int i = 0; i < Input::touchCount(); ++i) {
    engine::Touch t = Input::GetTouch(i);
    EXPECT_GE(t.fingerId, 0);
    EXPECT_LT(t.fingerId, 10);
    latestBegan |= t.phase == TouchPhase::Began;
  }
  EXPECT_TRUE(latestBegan);
}

TEST_F(InputTest, LosingFocusCancelsEveryTouch) {
  struct Case {
    const char* what;
    SDL_Event event;
  };
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  for (const Case& c : {Case{"focus lost", focus}, Case{"to the background", background}}) {
    SCOPED_TRACE(c.what);
    Input::Reset();
    for (int64_t id : {1, 2, 3}) Finger(id, true);
    ASSERT_EQ(Input::touchCount(), 3);
    Input::HandleEvent(c.event);
    ASSERT_EQ(Input::touchCount(), 3);  // reported once as cancelled, so a drag can end
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Input::GetTouch(i).phase, TouchPhase::Canceled);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
  }
}

TEST_F(InputTest, ANewDownOfAHeldIdStartsItsSlotOverAndIdsAreTheLowestFree) {
  Finger(7, true);
  Finger(8, true);
  EXPECT_TRUE(HasFingerLive(0));
  EXPECT_TRUE(HasFingerLive(1));
  Input::BeginFrame();
  Finger(7, true);  // its up was lost
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Finger(7, false);
  Input::BeginFrame();  // lifted in its down frame: Ended shows now
  Input::BeginFrame();
  Finger(9, true);  // the lowest free id again
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_TRUE(HasFingerLive(0));
}

}  // namespace

// A tap as the finger, SDL's own mouse copy (SDL_TOUCH_MOUSEID, same frame) and the late
// copy a browser makes up after the finger lifts: the pointer sees one press.
TEST_F(InputTest, ATapsLateMouseCopyIsDropped) {
  struct Case {
    const char* what;
    Uint32 which;
    Uint32 mouseMs;  // when the mouse press comes; the finger came down at 1000 and up at 1050
    bool pressed;
  };
  const Case cases[] = {
      {"SDL's copy with the finger", SDL_TOUCH_MOUSEID, 1000, true},
      {"a made-up copy after the lift", 0, 1300, false},
      {"a made-up copy at the edge of the window", 0, 1849, false},
      {"a real click well after", 0, 1850, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input::Reset();
    Input::BeginFrame();
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.timestamp = 1000;
    Input::HandleEvent(finger);
    finger.type = SDL_FINGERUP;
    finger.tfinger.timestamp = 1050;
    Input::HandleEvent(finger);
    Input::BeginFrame();
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.which = c.which;
    press.button.timestamp = c.mouseMs;
    Input::HandleEvent(press);
    EXPECT_EQ(Input::GetMouseButtonDown(0), c.pressed);
    EXPECT_EQ(Input::GetMouseButton(0), c.pressed);
  }
}

// Injected input has no time: a bot's pointer tap right after its touch still counts.
TEST_F(InputTest, InjectedTapsAfterTouchesAllCount) {
  Input::InjectTouch(1, {10, 10}, true);
  Input::InjectPointerDown({10, 10});
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

namespace {

// Down and up in one frame read as a press that frame and its release the next; a second
// down of the same finger in that frame is a touch of its own.
TEST_F(InputTest, AFingerUpInItsDownFrameEndsOneFrameLater) {
  Input::BeginFrame();
  Finger(5, true);
  Finger(5, false);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);

  Finger(5, true);
  Finger(5, false);
  Finger(5, true);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
  Finger(5, false);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended) << "a finger held a frame lifts at once";
}

}  // namespace
