/*
 * Shows popups and toasts in an engine with a 1080 by 1920 screen and works them by taps, by the
 * back key and by direct calls. Popups built by the fixture add a word to one shared list when an
 * action runs, so the list tells which actions ran and in what order. A tap or key press is spread
 * over two frames, press then release, so a test has to step frames before it looks at the result.
 * Direct calls such as PressButton and Dismiss take effect at once.
 */
#include "engine/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UiTestScene.h"

namespace engine {
namespace {

Vector2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

class DialogsTest : public ::testing::Test {
 protected:
  // Each button's action keeps its own copy of the label, because the vector it came from is gone
  // when this returns. The actions also hold `this`, so they may run only while the fixture is
  // alive.
  std::shared_ptr<DialogPopup> Popup(std::vector<std::string> buttons) {
    auto p = DialogPopup::Create("Quit", "Quit Game ?");
    for (auto& b : buttons) p->AddButton(b, [this, b] { answers.push_back(b); });
    p->SetDismissAction([this] { answers.push_back("dismissed"); });
    return p;
  }
  void ShowAndSettle(const std::shared_ptr<DialogPopup>& p) {
    p->Show();
    h.Step();  // a popup takes no input in the frame it appears
  }

  // Must stay the first member: members are set up in order, and the engine reference below is
  // taken from it.
  Harness h{1080, 1920};
  Engine& e = h.engine();
  Dialogs& dialogs = Dialogs::Current();
  std::vector<std::string> answers;
};

TEST_F(DialogsTest, ButtonsSitInTheOrderAddedAndEachTapRunsItsOwnAction) {
  // Each round shows a new popup and taps a different button, so the shared list ends up with the
  // labels in button order.
  for (size_t pick = 0; pick < 3; ++pick) {
    ShowAndSettle(Popup({"Yes", "No", "Later"}));
    Rect panel = dialogs.PanelRect();
    for (size_t i = 0; i < 3; ++i) {
      Rect b = dialogs.ButtonRect(i);
      EXPECT_GT(b.width, 0);
      EXPECT_TRUE(panel.Contains({b.x, b.y}) && panel.Contains({b.x + b.width, b.y + b.height}));
      // Each button must start to the right of where the one before it ends, which checks both the
      // order and that they do not overlap.
      if (i > 0) EXPECT_GT(b.x, dialogs.ButtonRect(i - 1).x + dialogs.ButtonRect(i - 1).width);
    }
    h.Tap(Centre(dialogs.ButtonRect(pick)));
    h.RunFrames(2);
    EXPECT_FALSE(dialogs.IsShowing());
  }
  EXPECT_EQ(answers, (std::vector<std::string>{"Yes", "No", "Later"}));
}

TEST_F(DialogsTest, BackKeyAndTapOutsideDismissButTapInsideThePanelDoesNot) {
  ShowAndSettle(Popup({"Yes", "No"}));
  Rect panel = dialogs.PanelRect();
  h.Tap({panel.x + 4, panel.y + panel.height - 4});  // on the panel, off the buttons
  h.RunFrames(2);
  EXPECT_TRUE(dialogs.IsShowing());
  EXPECT_TRUE(answers.empty());

  h.KeyPress(kKeyBack);
  // This frame holds the press and the next one the release.
  h.Step();
  EXPECT_TRUE(dialogs.IsShowing()) << "dismissed on the release, not the press";
  h.Step();
  EXPECT_FALSE(dialogs.IsShowing());

  ShowAndSettle(Popup({"Yes", "No"}));
  h.Tap({10, 10});
  h.RunFrames(2);
  EXPECT_FALSE(dialogs.IsShowing());
  // One entry for the back key and one for the tap outside; the tap on the panel added none.
  EXPECT_EQ(answers, (std::vector<std::string>{"dismissed", "dismissed"}));
}

TEST_F(DialogsTest, DismissWithoutActionJustCloses) {
  auto p = Popup({"Ok"});
  p->ClearDismissAction();
  ShowAndSettle(p);
  // Returns true because there was a popup to close. The second call finds none and returns false.
  EXPECT_TRUE(dialogs.Dismiss());
  EXPECT_FALSE(dialogs.IsShowing());
  EXPECT_FALSE(dialogs.Dismiss());
  EXPECT_TRUE(answers.empty());
}

TEST_F(DialogsTest, TheBackKeyReleaseThatOpensAPopupDoesNotCloseIt) {
  // As the game's quit check does: open on the back key's release, in a frame step.
  struct Opener : Component {
    ENGINE_COMPONENT(Opener)
   public:
    std::shared_ptr<DialogPopup> popup;
    void Update() override {
      // The release that closes a popup could also open one, so nothing is opened while a popup is
      // still current.
      if (Input::GetKeyUp(kKeyBack) && !Dialogs::Current().currentPopup()) {
        Dialogs::Current().SetCurrentPopup(popup);
        popup->Show();
      }
    }
  };
  auto p = Popup({"Yes", "No"});
  // Replaces the fixture's action. Without clearing the current popup here, the opener's check
  // would block the third press from opening it again.
  p->SetDismissAction([] { Dialogs::Current().ClearCurrentPopup(); });
  e.CreateGameObject("opener")->AddComponent<Opener>()->popup = p;
  h.KeyPress(kKeyBack);
  // Press, release and one frame more, in which a popup that took the same release as its own
  // would already have closed.
  h.RunFrames(3);
  EXPECT_TRUE(dialogs.IsShowing());
  h.KeyPress(kKeyBack);  // the second release closes it, and does not reopen it
  h.RunFrames(3);
  EXPECT_FALSE(dialogs.IsShowing());
  EXPECT_EQ(dialogs.currentPopup(), nullptr);
  h.KeyPress(kKeyBack);  // and the next opens it again
  h.RunFrames(3);
  EXPECT_TRUE(dialogs.IsShowing());
}

TEST_F(DialogsTest, APopupShownWhileAnotherIsUpWaitsItsTurn) {
  auto first = Popup({"A"});
  auto second = DialogPopup::Create("Second", "");
  second->AddButton("B", [this] { answers.push_back("B"); });
  ShowAndSettle(first);
  second->Show();
  first->Show();  // already up: not queued twice
  EXPECT_EQ(dialogs.showing(), first);
  EXPECT_EQ(dialogs.queuedCount(), 1u);
  // Pressing the button closes the first popup and brings up the queued one within the same call,
  // with no frame in between.
  EXPECT_TRUE(dialogs.PressButton(0));
  EXPECT_EQ(dialogs.showing(), second);
  // The popup has a single button, so index 5 is refused and the popup stays up.
  EXPECT_FALSE(dialogs.PressButton(5));
  EXPECT_TRUE(dialogs.PressButton(0));
  EXPECT_FALSE(dialogs.IsShowing());
  EXPECT_EQ(answers, (std::vector<std::string>{"A", "B"}));
}

TEST_F(DialogsTest, APopupCoversTheGameUi) {
  Canvas* canvas = MakeCanvas(e, Canvas::kMaxSortingOrder);
  // Anchors from 0 to 1 with no extra size stretch the button over the whole canvas, so the point
  // (10, 10) used below lies on it.
  Button* under = MakeButton(e, canvas->gameObject(), "under", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {}});
  int clicks = 0;
  under->onClick.AddListener([&clicks] { ++clicks; });
  ShowAndSettle(Popup({"Yes"}));
  EXPECT_GT(dialogs.OverlayOrder(), canvas->OverlayOrder());
  Input::InjectPointerMove({10, 10});
  h.Step();
  EXPECT_TRUE(EventSystem::Current().IsPointerOverGameObject());
  h.Tap({10, 10});  // outside the panel: dismisses, the button below never sees it
  h.RunFrames(2);
  EXPECT_FALSE(dialogs.IsShowing());
  EXPECT_EQ(clicks, 0);
  // With the popup gone the same tap does click, which shows that the popup was what kept the
  // first one from the button.
  h.Tap({10, 10});
  h.RunFrames(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DialogsTest, AnActionThatThrowsIsLoggedAndThePopupStillCloses) {
  auto p = DialogPopup::Create("T", "M");
  p->AddButton("Bad", [] { throw std::runtime_error("bad button"); });
  ShowAndSettle(p);
  LogCapture log;
  // Still returns true: the press counts, and the exception is logged instead of reaching the
  // caller.
  EXPECT_TRUE(dialogs.PressButton(0));
  EXPECT_FALSE(dialogs.IsShowing());
  EXPECT_TRUE(log.Contains("bad button"));
}

TEST_F(DialogsTest, ToastShowsForItsRealSecondsEvenWhileTheGameIsPausedThenGoes) {
  // Stops game time, so the toast can only run out if it counts real seconds.
  Time::SetTimeScale(0);
  dialogs.ShowToast("Saved");
  h.RunSeconds(1.0f);
  EXPECT_TRUE(dialogs.IsToastShowing());
  EXPECT_EQ(dialogs.ToastAlpha(), 1.f);
  // The checks fall at 1.0, 1.8 and 2.1 s. The toast has full alpha at the first, is partly faded
  // at the second and is gone at the third.
  h.RunSeconds(0.8f);
  EXPECT_TRUE(dialogs.IsToastShowing());
  EXPECT_LT(dialogs.ToastAlpha(), 1.f) << "fading out";
  h.RunSeconds(0.3f);
  EXPECT_FALSE(dialogs.IsToastShowing());
  EXPECT_EQ(dialogs.ToastAlpha(), 0.f);
  Time::SetTimeScale(1);
}

TEST_F(DialogsTest, PermissionIsGrantedAtOnceAndImageSharingIsANoOp) {
  LogCapture log;
  bool granted = false;
  dialogs.RequestPermission("android.permission.WRITE_EXTERNAL_STORAGE", [&granted](bool g) { granted = g; });
  // The answer arrives before RequestPermission returns, so no frame is stepped.
  EXPECT_TRUE(granted);
  dialogs.PrepareImageSharing();
  // One line for each of the two calls.
  EXPECT_EQ(log.Count(), 2);
  EXPECT_TRUE(log.Contains("WRITE_EXTERNAL_STORAGE"));
}

}  // namespace
}  // namespace engine
