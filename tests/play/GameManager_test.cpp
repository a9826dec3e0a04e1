/*
 * Runs GameManager inside a small scene and checks its state changes, change event, achievements,
 * delayed advert request, back key and singleton lookup. Every test calls Load first, because it
 * builds the scene and fills the pointers the checks use. Tests then set states by hand or let
 * frames and seconds pass on the harness. Results are read from several places: two Listener
 * components record the states raised, the game services hold the unlocked achievements, and a
 * counter in GameIO shows how many adverts were requested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/internal/GameServices.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "play/AdsManager.h"
#include "vrellib/GameIO.h"
#include "engine/ui/Dialogs.h"
#include "engine/core/Screen.h"
#include "engine/services/Services.h"
#include "engine/core/Time.h"
#include "play/AchievementIds.h"
#include "play/GameManager.h"
#include "play/ScoreManager.h"
#include "play/PlayFixture.h"
#include "screens/UIController.h"

using orbit::GameManager;
using State = orbit::GameManager::State;

namespace {

// Records what it sees; subscribes in its creation or first-frame hook.
class Listener : public engine::Component {
  ENGINE_COMPONENT(Listener)
 public:
  bool inAwake = true;
  std::vector<State> seen;
  void Awake() override {
    if (inAwake) Subscribe();
  }
  void Start() override {
    if (!inAwake) Subscribe();
  }
  void Subscribe() {
    // The handler captures this listener, so the listener has to stay alive for as long as the
    // event can be raised.
    GameManager::Instance()->gameStateChangeEvent.Add([this](State s) { seen.push_back(s); });
  }
};

class GameManagerTest : public playtest::PlayTest {
 protected:
  // The scene: the listeners first, so their creation hooks run before GameManager's.
  void Load(bool withUi, bool withAds = true) {
    // The builder runs when the scene is loaded below, and captures the fixture to fill its
    // pointers. A test that loads again, as the achievement loop does, gets new objects behind the
    // same pointers.
    h.engine().RegisterScene("T", [this, withUi, withAds](engine::Engine& e) {
      auto* early = e.CreateGameObject("early")->AddComponent<Listener>();
      auto* late = e.CreateGameObject("late")->AddComponent<Listener>();
      // Setting this after AddComponent works only because Awake waits until the scene is built.
      // That delay also lets the early listener reach a GameManager that is created after it.
      late->inAwake = false;
      auto* root = e.CreateGameObject("GameManager");
      foundBeforeAwake = GameManager::Instance() == nullptr;  // not there yet
      game = root->AddComponent<GameManager>();
      foundBeforeAwake = GameManager::Instance() == game;
      scores = root->AddComponent<orbit::ScoreManager>();
      if (withUi) ui = e.CreateGameObject("UI")->AddComponent<orbit::UIController>();
      if (withAds) {
        ads = e.CreateGameObject("Ads")->AddComponent<orbit::AdsManager>();
        ads->adType = orbit::AdsManager::AdType::NO_ADS;
        ads->showAdAfterPlays = 1000;  // only counts
      }
      earlyListener = early;
      lateListener = late;
    });
    h.LoadScene("T");
  }
  GameManager* game = nullptr;
  orbit::ScoreManager* scores = nullptr;
  orbit::UIController* ui = nullptr;
  orbit::AdsManager* ads = nullptr;
  // Each advert request adds one to the stored game counter.
  int Requests() const { return vrel::GameIO::GetInt(orbit::AdsManager::AdCounter, 0); }
  Listener* earlyListener = nullptr;
  Listener* lateListener = nullptr;
  bool foundBeforeAwake = false;
};

TEST_F(GameManagerTest, CreationKeepsTheScreenOnAndStartsTheFirstGame) {
  // Starts from a value other than -1, so the check below proves that loading the scene changed
  // it.
  engine::Screen::SetSleepTimeout(0);
  Load(true);
  EXPECT_EQ(engine::Screen::sleepTimeout(), -1);
  EXPECT_TRUE(foundBeforeAwake);
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(game->GameState(), State::Playing);
  // Subscribed in a creation hook that ran first: sees the first Playing. In a first-frame hook: never.
  EXPECT_EQ(earlyListener->seen, std::vector<State>{State::Playing});
  EXPECT_TRUE(lateListener->seen.empty());
}

TEST_F(GameManagerTest, WithoutAScreenControllerTheGameStaysOnTheMainScreen) {
  Load(false);
  h.RunFrames(3);
  EXPECT_EQ(game->GameState(), State::MainScreen);
  EXPECT_TRUE(earlyListener->seen.empty());
}

TEST_F(GameManagerTest, OnlyARealChangeRaisesAndNestedChangesRunFirst) {
  Load(true);
  h.RunFrames(1);
  std::vector<std::string> log;
  game->gameStateChangeEvent.Add([&](State s) {
    log.push_back(std::string("a ") + GameManager::StateName(s));
    if (s == State::Failed) game->SetGameState(State::Playing);
  });
  game->gameStateChangeEvent.Add([&](State s) { log.push_back(std::string("b ") + GameManager::StateName(s)); });
  // Setting the current state again must raise nothing, so the log is still empty before the real
  // change.
  game->SetGameState(State::Playing);  // already Playing
  EXPECT_TRUE(log.empty());
  game->SetGameState(State::Failed);
  // Handler a gets Failed and sets Playing at once; that inner call reaches both handlers before b
  // hears of Failed. So b is told Failed last although the state is already Playing: a handler
  // that needs the current state should ask GameState().
  EXPECT_EQ(log, (std::vector<std::string>{"a Failed", "a Playing", "b Playing", "b Failed"}));
  EXPECT_EQ(game->GameState(), State::Playing);
}

TEST_F(GameManagerTest, AchievementsByScoreForASignedInPlayer) {
  struct Case {
    int score;
    bool welcome, great, perfect;
  };
  // The scores sit on both sides of each limit: 49 and 50 for the second achievement, 99 and 100
  // for the third. The first needs no points.
  const Case cases[] = {{0, true, false, false},  {49, true, false, false}, {50, true, true, false},
                        {99, true, true, false},  {100, true, true, true},  {250, true, true, true}};
  for (const Case& c : cases) {
    // A new folder and service for each case, so achievements unlocked by one score can't show up
    // in the next.
    enginetest::TempFolder folder;
    engine::GameServices center(folder.Path());
    engine::Services::Current().gameServices = &center;
    center.Login(nullptr);
    Load(true);
    scores->_currentScore = c.score;
    game->SetGameState(State::Failed);
    EXPECT_EQ(center.IsUnlocked(orbit::AchievementIds::achievement_welcome), c.welcome) << c.score;
    EXPECT_EQ(center.IsUnlocked(orbit::AchievementIds::achievement_greate), c.great) << c.score;
    EXPECT_EQ(center.IsUnlocked(orbit::AchievementIds::achievement_perfect), c.perfect) << c.score;
    // Puts the fixture's service back before center goes out of scope at the end of this pass, so
    // no dangling pointer stays behind.
    engine::Services::Current().gameServices = &services.gameServices();
  }
}

TEST_F(GameManagerTest, ASignedOutPlayerGetsNothingButTheAdvertStillFollows) {
  // Must come before Load, since the first game starts, and tries to sign in, while the scene
  // loads.
  services.gameServices().SetOffline(true);  // the sign-in of the first game fails
  Load(true);
  ASSERT_FALSE(services.gameServices().HasLogin());
  scores->_currentScore = 120;
  game->SetGameState(State::Failed);
  services.gameServices().SetOffline(false);
  services.gameServices().Login(nullptr);  // signing in later reports nothing after the fact
  EXPECT_FALSE(services.gameServices().IsUnlocked(orbit::AchievementIds::achievement_welcome));
  h.RunSeconds(1.6f);
  EXPECT_EQ(Requests(), 1);
}

TEST_F(GameManagerTest, TheAdvertRequestWaitsOneAndAHalfSecondsOfGameTime) {
  Load(true);
  h.RunFrames(1);
  game->SetGameState(State::Failed);
  h.RunSeconds(0.5f);
  engine::Time::SetTimeScale(0);
  h.RunSeconds(5);  // frozen: no time passes for the delayed call
  EXPECT_EQ(Requests(), 0);
  engine::Time::SetTimeScale(1);
  // Only scaled time counts: 0.5 s before the freeze plus 0.9 s now makes 1.4 s, just short of
  // 1.5. The next 0.15 s brings it to 1.55 and the request goes out, once.
  h.RunSeconds(0.9f);
  EXPECT_EQ(Requests(), 0);
  h.RunSeconds(0.15f);
  EXPECT_EQ(Requests(), 1);
  h.RunSeconds(3);
  EXPECT_EQ(Requests(), 1);
}

TEST_F(GameManagerTest, TheBackKeyAsksForTheQuitDialogEveryFrame) {
  Load(true);
  h.KeyPress(engine::kKeyBack);
  h.RunFrames(3);
  EXPECT_TRUE(engine::Dialogs::Current().IsShowing()) << "the quit dialog is up";
  EXPECT_EQ(game->GameState(), State::Playing);
}

TEST_F(GameManagerTest, SingletonForgetsADestroyedInstanceAndFindsItsReplacement) {
  Load(true);
  h.RunFrames(1);
  ASSERT_EQ(GameManager::Instance(), game);
  h.engine().Destroy(game->gameObject());
  // The destroyed object is checked after a frame has passed, whereas the replacement below must
  // be found at once, with no frame in between.
  h.RunFrames(1);
  EXPECT_EQ(GameManager::Instance(), nullptr);
  auto* replacement = h.engine().CreateGameObject("GameManager2")->AddComponent<GameManager>();
  EXPECT_EQ(GameManager::Instance(), replacement);
}

}  // namespace
