// The game stands still behind the quit dialog of the back key, and comes back from the
// background on its pause panel. The real main scene, with injected keys and taps.
#include <gtest/gtest.h>

#include "engine/services/HostPlatform.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dialogs.h"
#include "play/ArrowController.h"
#include "play/GameManager.h"
#include "screens/ScreensFixture.h"

using ArrowState = orbit::ArrowController::State;
using State = orbit::GameManager::State;

namespace {

constexpr float kDt = 1.f / 60.f;

class PauseOnInterruptionTest : public screenstest::ScreensTest {
 protected:
  // Ten frames let the start circle catch the plane. The tests compare orbit angles, which mean
  // something only while it is on a circle; if the check fails, the test body isn't run.
  void SetUp() override {
    Load();
    h.RunFrames(10, kDt);
    ASSERT_EQ(scene.arrow->ArrowState(), ArrowState::ON_CIRCLE);
  }
  // Without an orbit angle this gives -1, and two such readings would compare as equal, as if the
  // plane stood still.
  float Angle() const { return scene.arrow->currentRotationX.value_or(-1); }
  engine::Dialogs& dialogs() { return engine::Dialogs::Current(); }
  static engine::Vector2 Centre(engine::Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
  void PressResume() { Press(ButtonAt("pausedScreen/body/resume")); }
};

TEST_F(PauseOnInterruptionTest, TheQuitDialogHoldsTheGameAndGivesBackTheTimeScaleItFound) {
  enum class Answer { No, BackKey, TapOutside };
  struct Case {
    const char* what;
    Answer answer;
    bool pausedBefore;  // the pause panel was up when the back key came
  };
  // The cases share one scene, so each has to leave the game running at scale 1 for the next one.
  for (const Case& c : {Case{"no", Answer::No, false}, Case{"back key again, then no", Answer::BackKey, false},
                        Case{"tap outside", Answer::TapOutside, false}, Case{"no, over the pause panel", Answer::No, true}}) {
    SCOPED_TRACE(c.what);
    if (c.pausedBefore) Press(ButtonAt("hud/pause_btn"));
    // Read after the pause button: 1 in the first three cases, 0 in the last.
    const float before = engine::Time::timeScale();
    h.KeyPress(engine::kKeyBack);
    h.RunFrames(2, kDt);
    ASSERT_TRUE(dialogs().IsShowing());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    const float angle = Angle();
    h.RunSeconds(1, kDt);
    EXPECT_EQ(Angle(), angle) << "the plane stands still behind the dialog";

    switch (c.answer) {
      // Button 1 is the "no" answer; the check further down that no quit was requested relies on
      // it.
      case Answer::No: TapAt(Centre(dialogs().ButtonRect(1))); break;
      case Answer::BackKey:
        // A second back press is ignored: the dialog stays until it is answered.
        h.KeyPress(engine::kKeyBack);
        h.RunFrames(2, kDt);
        EXPECT_TRUE(dialogs().IsShowing());
        EXPECT_EQ(Angle(), angle);
        TapAt(Centre(dialogs().ButtonRect(1)));
        break;
      // A point near the screen's corner, outside the dialog's panel; it must close the dialog
      // without quitting.
      case Answer::TapOutside: TapAt({20, 20}); break;
    }
    EXPECT_FALSE(dialogs().IsShowing());
    EXPECT_EQ(engine::Time::timeScale(), before);
    h.RunFrames(10, kDt);
    // With a scale of 1 before, the angle must have moved after ten frames; with 0, over the pause
    // panel, it must be unchanged.
    EXPECT_EQ(Angle() != angle, before > 0) << "time runs again only if it ran before";
    EXPECT_FALSE(services.host().QuitRequested());
    // The dialog gave back a scale of 0 here, so only the panel's resume button brings it to 1.
    if (c.pausedBefore) PressResume();
    EXPECT_EQ(engine::Time::timeScale(), 1);
  }
}

TEST_F(PauseOnInterruptionTest, BackFromTheBackgroundAGameWaitsOnItsPausePanel) {
  // No frame runs between leaving and coming back, so the panel must come from these two calls or
  // the frames after them.
  h.engine().ApplicationPaused(true);
  h.engine().ApplicationPaused(false);
  h.RunFrames(2, kDt);
  EXPECT_TRUE(Active(ui->pausedScreen));
  EXPECT_FALSE(Active(ui->hud));
  EXPECT_EQ(engine::Time::timeScale(), 0);
  const float angle = Angle();
  // A full second of steps shows that the plane is really held, not just slow to start.
  h.RunSeconds(1, kDt);
  EXPECT_EQ(Angle(), angle);

  // Twice in a row keeps one panel, and resume plays on.
  h.engine().ApplicationPaused(true);
  h.engine().ApplicationPaused(false);
  // A single press has to be enough: a second panel left by the repeated interruption would keep
  // the game paused.
  PressResume();
  EXPECT_FALSE(Active(ui->pausedScreen));
  EXPECT_TRUE(Active(ui->hud));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  h.RunFrames(5, kDt);
  EXPECT_NE(Angle(), angle);
}

TEST_F(PauseOnInterruptionTest, BackFromTheBackgroundWithTheQuitDialogUpTheGameWaitsOnItsPausePanel) {
  h.KeyPress(engine::kKeyBack);
  h.RunFrames(2, kDt);
  ASSERT_TRUE(dialogs().IsShowing());
  // Sent while the dialog is up and the scale is already 0, so the pause panel has to take over
  // from the dialog.
  h.engine().ApplicationPaused(true);
  h.engine().ApplicationPaused(false);
  h.RunFrames(2, kDt);
  EXPECT_FALSE(dialogs().IsShowing()) << "the dialog was answered no";
  EXPECT_TRUE(Active(ui->pausedScreen));
  // Answering no gives back the scale the dialog found, which was 1, so the 0 here belongs to the
  // pause panel.
  EXPECT_EQ(engine::Time::timeScale(), 0);
}

TEST_F(PauseOnInterruptionTest, OutsideAGameTheBackgroundOpensNoPausePanel) {
  // With the revives used up before the crash, the game goes on to Failed by itself, with no offer
  // to answer.
  scene.arrow->relive_time = orbit::ArrowController::MAX_RELIVE_TIME;
  scene.arrow->SetArrowState(ArrowState::DEAD);
  // Runs 2 s past the revive decision, so that the state has settled before the interruption.
  h.RunSeconds(orbit::CrashAndRevive::kReviveDecisionDelay + 2, kDt);
  ASSERT_EQ(scene.gameManager->GameState(), State::Failed);
  h.engine().ApplicationPaused(true);
  h.engine().ApplicationPaused(false);
  h.RunFrames(2, kDt);
  EXPECT_FALSE(Active(ui->pausedScreen));
  EXPECT_TRUE(Active(ui->mainScreenUI));
  // The scale must stay at 1: with no pause panel up, there would be no resume button to restart
  // time.
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
