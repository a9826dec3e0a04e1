// An advert card over the game-over screen: the tap on its close button closes the card
// and nothing else, though the rank button lies under it (450x800, a real rank server).
// Set ORBIT_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/Input.h"
#include "engine/services/ads/AdsConfig.h"
#include "engine/services/ads/HouseAdverts.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "play/GameManager.h"
#include "progress/GameData.h"
#include "scenes/ShapedScene.h"
#include "services/RankAddress.h"
#include "support/GlTestContext.h"
#include "support/RankServerRun.h"
#include "vrellib/AdsManager.h"
#include "vrellib/GameData.h"

namespace {

// Pixels of the Replay button's orange: the rank panel's backdrop, when open, covers it.
int ReplayOrange(const engine::Image& frame) {
  int n = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      auto p = engine::GlTest::At(frame, x, y);
      n += p[0] > 200 && p[1] > 140 && p[1] < 215 && p[2] < 110;
    }
  return n;
}

bool Overlap(engine::Rect a, engine::Rect b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

engine::Vector2 Centre(engine::Rect r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

TEST(AdvertOverRank, TheCardsCloseTapNeverReachesTheRankButtonUnderIt) {
  enginetest::RankServerRun server;
  ASSERT_TRUE(orbit::RankAddress::SetOverride(server.BaseUrl()));
  scenetest::ShapedScene run{{450, 800}};
  ASSERT_TRUE(run.Ready());
  engine::HouseAdverts& adverts = run.h.engine().GetSystem<engine::HouseAdverts>();
  engine::AdsConfig fill = adverts.config();
  fill.mode = engine::AdsMode::AlwaysFill;  // the default rate may leave a draw unfilled
  adverts.Configure(fill);
  vrel::AdsManager* ads = vrel::AdsManager::GetInstance();
  ads->LoadAds();
  engine::GameObject* rankScreen = run.ui->RankScreen.Get();
  ASSERT_NE(rankScreen, nullptr);

  // The game-over screen with the rank button grown (after the score's upload and query).
  run.scene.gameManager->SetGameState(orbit::GameManager::State::Failed);
  engine::Button* rank = run.ui->rank_btn.Get();
  ASSERT_NE(rank, nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(rank->transform().localScale().x > 0.99f && ads->IsFullReady()) &&
         std::chrono::steady_clock::now() < deadline) {
    run.h.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_GT(rank->transform().localScale().x, 0.99f) << "no rank button";
  ASSERT_TRUE(ads->IsFullReady());
  run.h.RunSeconds(1);
  const engine::Image gameOver = run.Frame();
  run.Keep(gameOver, "advert_over_rank_before");
  ASSERT_GT(ReplayOrange(gameOver), 5000) << "no Replay button drawn";
  const engine::Rect rankRect = rank->GetComponent<engine::RectTransform>()->ScreenRect();

  struct Case {
    const char* what;
    bool fingerInOneFrame;  // down and up in the same frame, as a brisk tap on a slow phone
  };
  for (const Case& c : {Case{"mouse tap", false}, Case{"finger, down and up in one frame", true}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ads->IsFullReady());
    ads->ShowFullAds();
    ASSERT_TRUE(adverts.IsShowing());
    while (!adverts.CloseButtonVisible() && adverts.IsShowing()) run.h.Step();
    const engine::Rect close = adverts.CloseButtonRect();
    ASSERT_TRUE(Overlap(close, rankRect)) << "the layout changed: the close button no longer covers the rank button";
    if (c.fingerInOneFrame) {
      engine::Input::InjectTouch(1, Centre(close), true);
      engine::Input::InjectTouch(1, Centre(close), false);
    } else {
      run.h.Tap(Centre(close));
    }
    run.h.RunSeconds(1.5f);  // the close event, and a rank panel's unfold were it opened
    EXPECT_FALSE(adverts.IsShowing()) << "the close button did not close the card";
    EXPECT_FALSE(rankScreen->activeSelf()) << "the rank panel opened under the advert's close";
    const engine::Image after = run.Frame();
    run.Keep(after, std::string("advert_over_rank_after_") + (c.fingerInOneFrame ? "finger" : "mouse"));
    EXPECT_GT(ReplayOrange(after), ReplayOrange(gameOver) * 8 / 10) << "the Replay button is covered";
    run.h.RunSeconds(ads->IsFullReady() ? 0 : 2);  // the next interstitial fills
  }

  // The same tap with no card up does open the panel: the checks above can see it.
  run.h.Tap(Centre(rankRect));
  run.h.RunSeconds(1.5f);
  EXPECT_TRUE(rankScreen->activeSelf());
  EXPECT_LT(ReplayOrange(run.Frame()), ReplayOrange(gameOver) * 3 / 10);

  orbit::RankAddress::SetOverride("");
  orbit::GameData::rank_info.reset();
  vrel::GameData::rank_info.reset();
}

}  // namespace
