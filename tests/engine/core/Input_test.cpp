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
  Input::BeginFrame();
  Finger(9, true);  // the lowest free id again
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_TRUE(HasFingerLive(0));
}

}  // namespace
