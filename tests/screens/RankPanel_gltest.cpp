// The rank list panel and the HUD's rank badge drawn from a real orbitleap-server's list:
// the player's row reads red, the others white, and the badge shows over the field. Set
// ORBIT_SHOTS to a folder to keep the pictures.
#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/ScoreManager.h"
#include "scenes/ShapedScene.h"
#include "screens/RankController.h"
#include "services/RankAddress.h"
#include "support/GlTestContext.h"
#include "support/RankServerRun.h"
#include "progress/GameData.h"
#include "vrellib/GameData.h"
#include "vrellib/RankList.h"

namespace {

// Pixels of the box whose colour is near `want`.
int Near(const engine::Image& frame, engine::Rect box, std::array<int, 3> want, int tolerance) {
  int n = 0;
  for (int y = std::max(0, int(box.y)); y < std::min(frame.height, int(box.y + box.height)); ++y)
    for (int x = std::max(0, int(box.x)); x < std::min(frame.width, int(box.x + box.width)); ++x) {
      auto p = engine::GlTest::At(frame, x, y);
      if (std::abs(p[0] - want[0]) + std::abs(p[1] - want[1]) + std::abs(p[2] - want[2]) < tolerance) ++n;
    }
  return n;
}

TEST(RankPanelDrawn, PlayersRowIsRedAndTheBadgeShows) {
  enginetest::RankServerRun server;
  ASSERT_TRUE(orbit::RankAddress::SetOverride(server.BaseUrl()));
  scenetest::ShapedScene run{{450, 800}};
  ASSERT_TRUE(run.Ready());
  httplib::Client client("127.0.0.1", server.Port());
  const std::string me = vrel::GameData::GetInstance()->GetUserId();
  for (int i = 0; i < 14; ++i) {
    const std::string id = i == 2 ? me : "2019_05_0" + std::to_string(i % 9 + 1) + "_12_00_" + std::to_string(10 + i);
    ASSERT_TRUE(client.Post("/Rank/Slate042/slate042.php",
                            "id=" + id + "&score=" + std::to_string(300 - 17 * i) + "&level=1",
                            "application/x-www-form-urlencoded"));
  }
  auto waitForList = [&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The scene's own first query may still answer with the list from before the uploads.
    auto full = [] {
      auto list = orbit::GameData::rank_info ? vrel::RankList::Parse(*orbit::GameData::rank_info) : std::nullopt;
      return list && list->size() == 14;
    };
    while (!(run.ui->can_show_rank && full()) && std::chrono::steady_clock::now() < deadline) {
      run.h.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return run.ui->can_show_rank && full();
  };
  run.ui->GetRank();
  ASSERT_TRUE(waitForList());

  // During a game with 270 points: third place, behind 300 and 283.
  // The first tap hides the prompt and the top buttons.
  run.h.Tap({225, 560});
  run.scene.scoreManager->_currentScore = 270;
  run.h.RunSeconds(0.4f);
  ASSERT_EQ(run.ui->hud_rank_info->text, "3");
  engine::Image hud = run.Frame();
  run.Keep(hud, "hud_badge");
  const engine::Rect badge = run.ui->hud_rank_info->transform().parent()->gameObject()
                                 ->GetComponent<engine::RectTransform>()->ScreenRect();
  EXPECT_GT(Near(hud, badge, {0x35, 0xC4, 0xF0}, 60), badge.width * badge.height / 3) << "the badge is not drawn";

  run.ui->OnClickRank();
  run.h.RunSeconds(3.2f);
  engine::Image panel = run.Frame();
  run.Keep(panel, "rank_panel");
  auto* controller = run.ui->RankScreen->GetComponent<orbit::RankController>();
  auto rowScore = [&](int place) {
    return controller->rank_contain->transform().GetChild(place - 1)->GetChild(1)->gameObject()
        ->GetComponent<engine::RectTransform>()->ScreenRect();
  };
  // Text covers part of its box: a few dozen pixels of its colour are plenty.
  EXPECT_GT(Near(panel, rowScore(3), {255, 0, 0}, 120), 30) << "the player's row is not red";
  EXPECT_EQ(Near(panel, rowScore(2), {255, 0, 0}, 120), 0);
  EXPECT_GT(Near(panel, rowScore(2), {255, 255, 255}, 90), 30) << "another row is not white";
  orbit::RankAddress::SetOverride("");
  orbit::GameData::rank_info.reset();
  vrel::GameData::rank_info.reset();
}

}  // namespace
