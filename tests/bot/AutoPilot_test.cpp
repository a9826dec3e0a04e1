#include "bot/AutoPilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/services/ads/AdsConfig.h"
#include "engine/services/ads/HouseAdverts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "play/ArrowController.h"
#include "play/GameManager.h"
#include "play/PlayFixture.h"
#include "scenes/MainScene.h"
#include "scenes/SceneCatalog.h"
#include "screens/UIController.h"
#include "progress/GameData.h"
#include "vrellib/GameIO.h"
#include "vrellib/AdsManager.h"
#include "vrellib/CameraEffect.h"

namespace {

using orbit::AutoPilot;
using orbit::GameManager;
using Tap = AutoPilot::Tap;

engine::GameObject* UiNode(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vector2 position,
                           engine::Vector2 size, bool catchesTaps) {
  engine::GameObject* go = e.CreateGameObject(name, parent);
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  go->AddComponent<engine::UiImage>()->raycastTarget = catchesTaps;
  return go;
}

// The main scene as the game runs it, with the game's record and the bot, and house
// adverts with short timings.
class AutoPilotTest : public playtest::PlayTest {
 protected:
  static constexpr float kVideoLength = 1;
  static constexpr float kInterstitialWait = 1;

  void SetUp() override {
    // The level's shuffles and the bot's draws repeat from run to run.
    engine::Random::SetRunSeed(11);
    vrel::AdsManager::ResetInstance();
    vrel::CameraEffect::ResetInstance();
    engine::AdsConfig ads;
    ads.fillDelaySeconds = 0.1f;
    ads.interstitialCountdownSeconds = kInterstitialWait;
    ads.videoLengthSeconds = kVideoLength;
    ads.videoSkippable = true;
    ads.videoSkipAfterSeconds = 0.2f;  // skip shows, and the bot must leave it alone
    ads.mode = engine::AdsMode::AlwaysFill;
    adverts().Configure(ads);
  }
  void TearDown() override {
    engine::Random::SetRunSeed(std::nullopt);
    vrel::AdsManager::ResetInstance();
    vrel::CameraEffect::ResetInstance();
  }

  void Load(std::optional<float> skill = std::nullopt) {
    h.engine().RegisterScene(orbit::MainScene::kName, [this, skill](engine::Engine& e) { Build(e, skill); });
    h.LoadScene(orbit::MainScene::kName);
    vrel::AdsManager::GetInstance();
  }
  void Build(engine::Engine& e, std::optional<float> skill) {
    scene = orbit::MainScene::BuildGame(e);
    ui = e.FindObjectOfType<orbit::UIController>();
    ASSERT_NE(ui, nullptr);
    offer = ui->AdsScreen.Get();
    replay = ui->replayButton.Get();
    ASSERT_NE(offer, nullptr);
    ASSERT_NE(replay, nullptr);
    orbit::LaunchOptions options;
    options.autoplay = true;
    options.autoplaySkill = skill;
    orbit::SceneCatalog::AddRunParts(e, options, scores, revivesLanded);
    bot = e.FindObjectOfType<AutoPilot>();
  }

  engine::HouseAdverts& adverts() { return h.engine().GetSystem<engine::HouseAdverts>(); }
  GameManager::State State() const { return scene.gameManager->GameState(); }

  // One frame, then the check that a tap made while an advert card is up is the card's
  // close button, once it shows.
  void Step() {
    const int before = bot->taps();
    h.Step(kDt);
    if (bot->taps() == before) return;
    if (adverts().IsShowing()) {
      EXPECT_EQ(bot->lastTap(), Tap::CloseAdvert) << "frame " << engine::Time::frameCount();
      EXPECT_TRUE(adverts().CloseButtonVisible());
    }
    taps.push_back({bot->lastTap(), engine::Time::unscaledTimeAsDouble()});
  }
  template <class F>
  bool Until(F done, float maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds / kDt) && !done(); ++i) Step();
    return done();
  }
  int Count(Tap kind) const {
    return static_cast<int>(std::count_if(taps.begin(), taps.end(), [kind](const auto& t) { return t.kind == kind; }));
  }

  struct Made {
    Tap kind;
    double at;
  };
  std::shared_ptr<std::vector<int32_t>> scores = std::make_shared<std::vector<int32_t>>();
  std::shared_ptr<int32_t> revivesLanded = std::make_shared<int32_t>(0);
  orbit::MainSceneObjects scene;
  orbit::UIController* ui = nullptr;
  engine::GameObject* offer = nullptr;
  engine::GameObject* replay = nullptr;
  AutoPilot* bot = nullptr;
  std::vector<Made> taps;
};

TEST_F(AutoPilotTest, PlaysGamesThroughTheReviveTheAdvertAndReplay) {
  Load();
  std::optional<double> gameOverAt;
  int gameOvers = 0;
  for (int i = 0; i < 120 * 60 && scores->size() < 3; ++i) {
    const bool shownBefore = replay->activeInHierarchy();
    const size_t tapsBefore = taps.size();
    Step();
    if (!shownBefore && replay->activeInHierarchy()) {
      gameOverAt = engine::Time::unscaledTimeAsDouble();
      ++gameOvers;
    }
    if (taps.size() > tapsBefore && taps.back().kind == Tap::Replay) {
      ASSERT_TRUE(gameOverAt) << "replay tapped with no game-over screen";
      EXPECT_GE(taps.back().at - *gameOverAt + 1e-4, bot->replayDelay);
    }
  }
  ASSERT_EQ(scores->size(), 3u) << "launches " << Count(Tap::Launch) << " misses " << Count(Tap::Miss);
  EXPECT_GT(*std::max_element(scores->begin(), scores->end()), 0);
  EXPECT_EQ(gameOvers, 2);  // the third game's screen comes a while after it ended, as the loop stops
  EXPECT_GT(Count(Tap::Launch), Count(Tap::Miss));
  // Each game: one revive through a watched advert closed by its close button, then the
  // second crash ends it and replay starts the next.
  EXPECT_EQ(Count(Tap::Watch), 3);
  EXPECT_EQ(Count(Tap::CloseAdvert), 3);
  EXPECT_EQ(Count(Tap::Decline), 0);
  EXPECT_EQ(Count(Tap::Replay), 2);
  EXPECT_EQ(*revivesLanded, 3) << "every revive ends on a circle";
}

// The pilot's shots, taken a frame before the plane leaves, land every time.
TEST_F(AutoPilotTest, AtFullSkillEveryLaunchLands) {
  Load(1.f);
  Until([this] { return State() != GameManager::State::Playing; }, 30);
  EXPECT_EQ(State(), GameManager::State::Playing);
  EXPECT_FALSE(offer->activeInHierarchy());
  EXPECT_GT(Count(Tap::Launch), 20);
  EXPECT_EQ(Count(Tap::Miss), 0);
}

TEST_F(AutoPilotTest, AtNoSkillEveryRideEndsInAMiss) {
  Load(0.f);
  Until([this] { return scores->size() >= 2; }, 60);
  ASSERT_GE(scores->size(), 2u);
  EXPECT_EQ(Count(Tap::Launch), 0);
  // Each miss crashes: two a game, the revived flight's included.
  EXPECT_EQ(Count(Tap::Miss), 2 * static_cast<int>(scores->size()));
}

TEST_F(AutoPilotTest, AWatchTapThatBringsNoAdvertIsDeclinedAfterTheTimeout) {
  Load(1.f);
  bot->advertTimeout = 2;
  h.RunFrames(2, kDt);
  ASSERT_EQ(State(), GameManager::State::Playing);
  scene.arrow->SetArrowState(orbit::ArrowController::State::DEAD);
  ASSERT_TRUE(Until([this] { return offer->activeInHierarchy(); }, orbit::CrashAndRevive::kReviveDecisionDelay + 2));
  // From here every video show fails: the offer waits for an advert that never closes.
  engine::AdsConfig failing = adverts().config();
  failing.mode = engine::AdsMode::Fail;
  adverts().Configure(failing);
  engine::LogCapture log;
  ASSERT_TRUE(Until([this] { return State() == GameManager::State::Failed; }, bot->offerDelay + bot->advertTimeout + 1));
  EXPECT_EQ(Count(Tap::Watch), 1);
  EXPECT_EQ(Count(Tap::Decline), 1);
  ASSERT_GE(taps.size(), 2u);
  EXPECT_GE(taps.back().at - taps[taps.size() - 2].at + 1e-4, bot->advertTimeout);
  EXPECT_TRUE(log.Contains("autoplay: no advert after the watch tap, declining"));
  EXPECT_FALSE(offer->activeInHierarchy());
}

// A skilled run on each plane: no ride lasts so long that its circle fades away under it.
class AutoPilotOnEachPlane : public AutoPilotTest, public ::testing::WithParamInterface<int> {};

TEST_P(AutoPilotOnEachPlane, AtFullSkillNoPlaneDiesOfAFade) {
  vrel::GameIO::SetInt(orbit::GameData::choose_key, GetParam());
  orbit::GameData::ResetInstance();
  Load(1.f);
  h.Step(kDt);
  ASSERT_EQ(scene.arrow->rotationDuration, orbit::ArrowController::SkinFor(GetParam()).rotationDuration);
  // A plane dead at rest was on its circle when it went.
  int fadeDeaths = 0;
  int crashes = 0;
  scene.arrow->arrowCrashed.Add([&] {
    ++crashes;
    fadeDeaths += scene.arrow->last_fly_speed == engine::Vector2{0, 0};
  });
  Until([] { return false; }, 90);
  EXPECT_EQ(fadeDeaths, 0) << crashes << " crashes in " << scores->size() << " games, " << Count(Tap::Launch)
                           << " launches";
  EXPECT_GT(Count(Tap::Launch), 30);
}

INSTANTIATE_TEST_SUITE_P(Planes, AutoPilotOnEachPlane, ::testing::Range(1, orbit::GameData::kPlaneCount + 1));

// Where the bot taps, on a bare canvas of 720x1280 pixels.
class AutoPilotTapPoints : public ::testing::Test {
 protected:
  AutoPilotTapPoints() {
    canvas = h.engine().CreateGameObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
  }
  engine::GameObject* Node(const char* name, engine::Vector2 position, engine::Vector2 size, bool catchesTaps,
                           engine::GameObject* parent = nullptr) {
    return UiNode(h.engine(), name, parent ? parent : canvas, position, size, catchesTaps);
  }
  engine::Harness h;
  engine::GameObject* canvas = nullptr;
};

TEST_F(AutoPilotTapPoints, TheFieldIsTappedWhereNoUiCatchesTheTap) {
  Node("label", {0, 0}, {720, 1280}, false);  // a full-screen picture that lets taps through
  h.Step();
  std::optional<engine::Vector2> free = AutoPilot::FieldPoint();
  ASSERT_TRUE(free);
  EXPECT_FLOAT_EQ(free->x, 360);
  EXPECT_FLOAT_EQ(free->y, 0.45f * 1280);

  // A panel over the middle band pushes the tap off it.
  engine::GameObject* band = Node("band", {0, 0}, {720, 400}, true);
  h.Step();
  free = AutoPilot::FieldPoint();
  ASSERT_TRUE(free);
  EXPECT_FALSE(band->GetComponent<engine::RectTransform>()->ContainsScreenPoint(*free));

  Node("cover", {0, 0}, {720, 1280}, true);
  h.Step();
  EXPECT_FALSE(AutoPilot::FieldPoint());
}

TEST_F(AutoPilotTapPoints, AButtonIsTappedOnlyWhereATapWouldPressIt) {
  engine::GameObject* shown = Node("shown", {0, 300}, {200, 100}, true);
  shown->AddComponent<engine::Button>();
  engine::GameObject* withLabel = Node("with_label", {0, 0}, {200, 100}, true);
  withLabel->AddComponent<engine::Button>();
  Node("label", {0, 0}, {200, 100}, true, withLabel);  // a part of the button catches the tap
  engine::GameObject* hidden = Node("hidden", {0, -300}, {200, 100}, true);
  hidden->SetActive(false);
  engine::GameObject* off = Node("off", {-200, -450}, {200, 100}, true);
  off->AddComponent<engine::Button>()->interactable = false;
  engine::GameObject* growing = Node("growing", {200, -450}, {200, 100}, true);
  growing->transform().SetLocalScale({0, 0, 1});
  engine::GameObject* covered = Node("covered", {0, -600}, {200, 60}, true);
  Node("cover", {0, -600}, {300, 100}, true);
  h.Step();

  std::optional<engine::Vector2> at = AutoPilot::ButtonPoint(shown);
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->x, 360, 0.5f);
  EXPECT_NEAR(at->y, 640 + 300, 0.5f);
  EXPECT_TRUE(AutoPilot::ButtonPoint(withLabel));
  struct Case {
    const char* why;
    const engine::GameObject* button;
  } cases[] = {{"none", nullptr}, {"hidden", hidden}, {"not interactable", off}, {"scaled to nothing", growing},
               {"under another panel", covered}};
  for (const Case& c : cases) EXPECT_FALSE(AutoPilot::ButtonPoint(c.button)) << c.why;
}

}  // namespace
