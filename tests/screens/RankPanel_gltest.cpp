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
#include "engine/core/Input.h"
#include "screens/RankController.h"
#include "screens/RankScroll.h"
#include "services/RankAddress.h"
#include "support/GlTestContext.h"
#include "support/RankServerRun.h"
#include "progress/GameData.h"
#include "vrellib/GameData.h"
#include "vrellib/RankList.h"

namespace {

// The player's uploads carry the install key the game's ticket request tied to its id.
std::string KeyOf(const std::string& id, const std::string& me) {
  return id == me ? "&key=" + vrel::GameData::GetInstance()->GetInstallKey() : std::string();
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
                            "id=" + id + "&score=" + std::to_string(300 - 17 * i) + "&level=1" + KeyOf(id, me),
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

  // Opened before a game begins: a game left running under the panel can end in a crash
  // whose revive offer covers the rows.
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
  EXPECT_GT(engine::GlTest::CountNear(panel, rowScore(3), {255, 0, 0}, 120), 30) << "the player's row is not red";
  EXPECT_EQ(engine::GlTest::CountNear(panel, rowScore(2), {255, 0, 0}, 120), 0);
  EXPECT_GT(engine::GlTest::CountNear(panel, rowScore(2), {255, 255, 255}, 90), 30) << "another row is not white";
  controller->OnClickClose();
  run.h.RunSeconds(0.6f);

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
  EXPECT_GT(engine::GlTest::CountNear(hud, badge, {0x35, 0xC4, 0xF0}, 60), badge.width * badge.height / 3) << "the badge is not drawn";

  orbit::RankAddress::SetOverride("");
  orbit::GameData::rank_info.reset();
  vrel::GameData::rank_info.reset();
}

// A list of 40 with the player 27th: the panel opens on the player's row, and the column
// drags (and coasts on), takes the wheel, and stops at its first and last rows.
TEST(RankPanelDrawn, OpensScrolledToThePlayersRowAndScrollsWithinTheList) {
  enginetest::RankServerRun server;
  ASSERT_TRUE(orbit::RankAddress::SetOverride(server.BaseUrl()));
  scenetest::ShapedScene run{{450, 800}};
  ASSERT_TRUE(run.Ready());
  httplib::Client client("127.0.0.1", server.Port());
  const std::string me = vrel::GameData::GetInstance()->GetUserId();
  constexpr int kEntries = 40, kMine = 26;
  for (int i = 0; i < kEntries; ++i) {
    char id[32];
    std::snprintf(id, sizeof id, "2019_05_%02d_12_00_%02d", i % 28 + 1, i);
    ASSERT_TRUE(client.Post("/Rank/Slate042/slate042.php",
                            "id=" + (i == kMine ? me : std::string(id)) + "&score=" + std::to_string(900 - 10 * i) +
                                "&level=1" + KeyOf(i == kMine ? me : std::string(id), me),
                            "application/x-www-form-urlencoded"));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  auto full = [] {
    auto list = orbit::GameData::rank_info ? vrel::RankList::Parse(*orbit::GameData::rank_info) : std::nullopt;
    return list && list->size() == kEntries;
  };
  run.ui->GetRank();
  while (!(run.ui->can_show_rank && full()) && std::chrono::steady_clock::now() < deadline) {
    run.h.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(full());

  run.ui->OnClickRank();
  auto* controller = run.ui->RankScreen->GetComponent<orbit::RankController>();
  orbit::RankScroll* scroll = controller->scroll.Get();
  ASSERT_NE(scroll, nullptr);
  engine::RectTransform* column = controller->rank_contain.Get();
  auto windowRect = [&] { return scroll->GetComponent<engine::RectTransform>()->ScreenRect(); };
  auto row = [&](int place) {
    return column->transform().GetChild(place - 1)->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
  };
  auto inWindow = [&](int place) {
    const engine::Rect r = row(place), window = windowRect();
    return r.y >= window.y - 1 && r.y + r.height <= window.y + window.height + 1;
  };
  run.h.RunSeconds(1.5f);
  EXPECT_FALSE(scroll->Scrolling()) << "no scrolling while the column slides in";
  run.h.RunSeconds(2.f);
  ASSERT_TRUE(scroll->Scrolling());
  EXPECT_TRUE(inWindow(kMine + 1)) << "the player's row is not in view";
  EXPECT_FALSE(inWindow(1));
  engine::Image shown = run.Frame();
  run.Keep(shown, "rank_list_27th_of_40");
  auto score = [&](int place) { return column->transform().GetChild(place - 1)->GetChild(1)->gameObject()
                                    ->GetComponent<engine::RectTransform>()->ScreenRect(); };
  EXPECT_GT(engine::GlTest::CountNear(shown, score(kMine + 1), {255, 0, 0}, 120), 30) << "the player's row is not drawn red";
  EXPECT_GT(engine::GlTest::CountNear(shown, score(kMine), {255, 255, 255}, 90), 30) << "the row above is not drawn";

  // A drag up of 200 pixels over 10 frames moves the rows with the finger, then coasts on.
  const engine::Rect window = windowRect();
  const engine::Vector2 from{window.x + window.width / 2, window.y + window.height / 2};
  const float startY = column->anchoredPosition.y;
  engine::Input::InjectPointerDown(from);
  run.h.Step();
  for (int i = 1; i <= 10; ++i) {
    engine::Input::InjectPointerMove({from.x, from.y + 20.f * i});
    run.h.Step();
  }
  engine::Input::InjectPointerUp({from.x, from.y + 200});
  run.h.Step();
  const float perPixel = 1280.f / 800.f;
  const float released = column->anchoredPosition.y;
  EXPECT_NEAR(released - startY, 200 * perPixel, 20 * perPixel);
  run.h.RunSeconds(1.5f);
  EXPECT_GT(column->anchoredPosition.y, released + 50) << "no coast after the release";
  EXPECT_EQ(scroll->speed(), 0) << "the coast never ends";

  // The wheel: a notch towards the top moves a row and a half.
  engine::Input::InjectPointerMove(from);
  run.h.Step();
  const float beforeWheel = column->anchoredPosition.y;
  engine::Input::InjectWheel(1);
  run.h.Step();
  EXPECT_FLOAT_EQ(column->anchoredPosition.y, beforeWheel - orbit::RankScroll::kWheelStep);

  // Far past either end: the first row at the top, and the list's last row at the foot.
  for (int i = 0; i < 40; ++i) {
    engine::Input::InjectWheel(1);
    run.h.Step();
  }
  EXPECT_EQ(column->anchoredPosition.y, 0);
  EXPECT_TRUE(inWindow(1));
  for (int i = 0; i < 40; ++i) {
    engine::Input::InjectWheel(-1);
    run.h.Step();
  }
  EXPECT_FLOAT_EQ(column->anchoredPosition.y, scroll->MaxY());
  EXPECT_TRUE(inWindow(kEntries));
  EXPECT_FALSE(inWindow(kEntries + 1)) << "scrolled past the list's end";
  run.Keep(run.Frame(), "rank_list_scrolled_to_end");

  orbit::RankAddress::SetOverride("");
  orbit::GameData::rank_info.reset();
  vrel::GameData::rank_info.reset();
}

}  // namespace
