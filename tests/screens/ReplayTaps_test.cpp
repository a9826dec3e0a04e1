// Taps around the replay button: the one that presses it starts the new game, and none
// that comes too soon after it launches the new game's plane.
#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "play/ArrowController.h"
#include "play/CircleController.h"
#include "play/GameManager.h"
#include "screens/ScreensFixture.h"

using ArrowState = orbit::ArrowController::State;
using State = orbit::GameManager::State;

namespace {

constexpr float kDt = 1.f / 60.f;

class ReplayTapsTest : public screenstest::ScreensTest {
 protected:
  void SetUp() override {
    Load();
    h.RunFrames(10, kDt);
    Crash();
    ASSERT_TRUE(Active(ui->replayButton));
    replayAt = CentreOf(ui->replayButton->GetComponent<engine::Button>());
  }
  // A crash with the revive used ends the game; the game-over screen and its buttons follow.
  void Crash() {
    scene.arrow->relive_time = orbit::ArrowController::MAX_RELIVE_TIME;
    scene.arrow->SetArrowState(ArrowState::DEAD);
    h.RunSeconds(orbit::CrashAndRevive::kReviveDecisionDelay + 1.5f + 1, kDt);
  }
  bool Launched() const {
    return scene.arrow->ArrowState() == ArrowState::JUMPING && scene.arrow->rb->velocity() != engine::Vector2{0, 0};
  }
  engine::Vector2 replayAt{};
};

TEST_F(ReplayTapsTest, ATapTooSoonAfterReplayLeavesThePlaneOnTheStartCircle) {
  struct Case {
    const char* what;
    float after;  // seconds from the replay press (its release) to the next tap
    bool launches;
  };
  for (const Case& c : {Case{"double tap", 0, false},
                        Case{"a moment later", 0.25f, false},
                        Case{"once the button is well let go", 0.35f, true}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Active(ui->replayButton));
    TapAt(replayAt);
    ASSERT_EQ(scene.gameManager->GameState(), State::Playing);
    ASSERT_TRUE(Active(ui->tapToBeginText));
    if (c.after > 0) h.RunSeconds(c.after, kDt);
    // Where the replay button was: the new game's field, no UI on it any more.
    h.Tap(replayAt);
    bool launched = false;
    for (int i = 0; i < 20; ++i) {
      h.Step(kDt);
      launched = launched || Launched();
    }
    EXPECT_EQ(launched, c.launches);
    if (!c.launches) {
      EXPECT_EQ(scene.arrow->circle.Get(), scene.startCircle);
      EXPECT_TRUE(ui->tapToBeginAnimatior->IsInState("Pulse")) << "the prompt waits for a tap of the new game";
    }
    Crash();  // for the next case
  }
}

// Taps made all through the crash and the game-over screen: the replay press starts the
// game, and the taps that follow at once do not launch it.
TEST_F(ReplayTapsTest, TapsSpammedUpToTheReplayDoNotCarryIntoTheNewGame) {
  bool launched = false;
  for (int i = 0; i < 8; ++i) {
    h.Tap(replayAt);
    h.RunFrames(2, kDt);
    launched = launched || Launched();
  }
  ASSERT_EQ(scene.gameManager->GameState(), State::Playing);
  EXPECT_FALSE(launched);
  EXPECT_EQ(scene.arrow->circle.Get(), scene.startCircle);
}

}  // namespace
