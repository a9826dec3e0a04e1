// The player's standing drawn from a real orbitleap-server: the game-over screen's world line
// under the rank line, and the rank panel's "Around me" page with the player's row red, in
// English and Chinese. Set ORBIT_SHOTS to a folder to keep the pictures.
#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/GameManager.h"
#include "play/ScoreManager.h"
#include "progress/GameData.h"
#include "scenes/ShapedScene.h"
#include "screens/RankController.h"
#include "screens/WorldStanding.h"
#include "services/RankAddress.h"
#include "support/GlTestContext.h"
#include "support/RankServerRun.h"
#include "vrellib/GameData.h"

namespace {

engine::Rect ScreenRectOf(engine::Component* c) { return c->GetComponent<engine::RectTransform>()->ScreenRect(); }

// One language and the two strings the screens must show in it. The third field is the page
// button's label while the top list is up, since it is read before the first tap.
struct Case {
  const char* language;
  const char* line;  // the world line for 3rd of 15
  const char* pageLabel;
};

// Not built on GlTest: the body opens its own scene in the case's language, and the pixel helpers
// it borrows are public statics of that fixture.
class WorldStandingDrawn : public ::testing::TestWithParam<Case> {};

// Fourteen others, 300 down to 79 points; the player ends a game with 270: third of 15.
TEST_P(WorldStandingDrawn, GameOverLineAndAroundMePage) {
  const Case& c = GetParam();
  // The constructor throws when no listening line comes within ten seconds, so the port is known
  // from here on. Declared before the scene, the server also outlives it.
  enginetest::RankServerRun server;
  ASSERT_TRUE(orbit::RankAddress::SetOverride(server.BaseUrl()));
  scenetest::ShapedScene run{{450, 800}, c.language};
  ASSERT_TRUE(run.Ready());
  // The latest standing is shared by the whole process. Clearing it means the checks below can
  // only see the answer this run fetched, not one left by the other language.
  orbit::WorldStanding::Latest().reset();
  httplib::Client client("127.0.0.1", server.Port());
  // Scores fall by 17: 300, 283, 266 and so on to 79, so 270 lands behind exactly two of them. The
  // day digit repeats after nine uploads, but the last number runs from 10 to 23 and keeps every
  // id distinct.
  for (int i = 0; i < 14; ++i) {
    const std::string id = "2019_05_0" + std::to_string(i % 9 + 1) + "_12_00_" + std::to_string(10 + i);
    ASSERT_TRUE(client.Post("/Rank/Slate042/slate042.php", "id=" + id + "&score=" + std::to_string(300 - 17 * i) + "&level=1",
                            "application/x-www-form-urlencoded"));
  }
  // The server answers in real time, not in frame time, so frames are stepped with short sleeps
  // until the condition holds or 20 seconds pass. The final call reports a condition that came
  // true on the last step.
  auto stepUntil = [&](auto done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      run.h.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  };
  ASSERT_TRUE(stepUntil([&] { return run.ui->can_show_rank; }));
  // Straight to the game's end: a game played on would crash into the revive offer.
  run.scene.scoreManager->_currentScore = 270;
  run.h.RunSeconds(0.2f);
  run.scene.gameManager->SetGameState(orbit::GameManager::State::Failed);
  engine::Text* world = run.ui->worldRankText.Get();
  ASSERT_NE(world, nullptr);
  ASSERT_TRUE(stepUntil([&] { return world->gameObject()->activeInHierarchy(); })) << "no world line";
  EXPECT_EQ(world->text, c.line);
  // An ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(orbit::WorldStanding::Latest());
  EXPECT_EQ(orbit::WorldStanding::Latest()->rank, 3);
  // The count-up and the panel's entrance settle, then the picture.
  run.h.RunSeconds(2.5f);
  engine::Image over = run.Frame();
  run.Keep(over, std::string("game_over_world_rank_") + c.language);
  EXPECT_TRUE(run.ui->curentRankText->gameObject()->activeInHierarchy()) << "the rank line went";
  const engine::Rect line = ScreenRectOf(world);
  // The difference is summed over the three channels, so softened letter edges still count: (240,
  // 200, 60) is 15 + 13 + 14 = 42 away from this gold, while black is 542 away.
  EXPECT_GT(engine::GlTest::CountNear(over, line, {0xFF, 0xD5, 0x4A}, 90), 40) << "the world line is not drawn";
  const engine::Rect rankLine = ScreenRectOf(run.ui->curentRankText.Get());
  // Boxes count y upwards, so the world line must end below the rank line or start above it. Two
  // pixels of overlap are tolerated.
  EXPECT_TRUE(line.y + line.height <= rankLine.y + 2 || line.y >= rankLine.y + rankLine.height - 2)
      << "the world line overlaps the rank line";

  run.ui->OnClickRank();
  run.h.RunSeconds(3.2f);
  auto* panel = run.ui->RankScreen->GetComponent<orbit::RankController>();
  engine::GameObject* page = panel->page_btn.Get();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->activeInHierarchy()) << "no Around me button";
  EXPECT_EQ(panel->page_label->text, c.pageLabel);
  // Measured once and tapped twice, so the button must stay in the same place on both pages.
  const engine::Rect button = ScreenRectOf(page->GetComponent<engine::RectTransform>());
  run.h.Tap({button.x + button.width / 2, button.y + button.height / 2});
  run.h.RunSeconds(0.3f);
  ASSERT_TRUE(panel->ShowingAround()) << "the tap on the page button did not turn the page";
  EXPECT_FALSE(panel->rank_contain->gameObject()->activeInHierarchy());
  engine::Image around = run.Frame();
  run.Keep(around, std::string("rank_around_me_") + c.language);
  engine::Transform& rows = panel->around_contain->transform();
  // Places 1 to 8: the two above the player, the player, five below.
  int shown = 0;
  // Counts the rows switched on, not the children, so a spare inactive row does not disturb the
  // total.
  for (int i = 0; i < rows.childCount(); ++i) shown += rows.GetChild(i)->gameObject()->activeSelf();
  EXPECT_EQ(shown, 8);
  // Row 0 is the first place on the page, so the player at third is row 2. Part 0 holds the place
  // and part 1 the score.
  auto text = [&](int row, int part) { return rows.GetChild(row)->GetChild(part)->gameObject()->GetComponent<engine::Text>(); };
  EXPECT_EQ(text(0, 0)->text, "#1");
  EXPECT_EQ(text(2, 0)->text, "#3");
  EXPECT_EQ(text(2, 1)->text, "270");
  // White is 510 away from pure red, far beyond the tolerance of 120, so the white row above must
  // give a count of exactly zero in the next check.
  EXPECT_GT(engine::GlTest::CountNear(around, ScreenRectOf(text(2, 1)), {255, 0, 0}, 120), 30) << "the player's row is not red";
  EXPECT_EQ(engine::GlTest::CountNear(around, ScreenRectOf(text(1, 1)), {255, 0, 0}, 120), 0);
  EXPECT_GT(engine::GlTest::CountNear(around, ScreenRectOf(text(1, 1)), {255, 255, 255}, 90), 30) << "the row above is not white";

  // Back to the top list.
  run.h.Tap({button.x + button.width / 2, button.y + button.height / 2});
  run.h.RunSeconds(0.3f);
  EXPECT_FALSE(panel->ShowingAround());
  EXPECT_TRUE(panel->rank_contain->gameObject()->activeInHierarchy());

  orbit::RankAddress::SetOverride("");
  // These statics outlive the test, and what they hold came from a server that stops with it, so
  // they are emptied for the next case.
  orbit::GameData::rank_info.reset();
  vrel::GameData::rank_info.reset();
  orbit::WorldStanding::Latest().reset();
}

// Third of 15 is exactly 20 percent, so rounding plays no part here. The language becomes the
// test's name suffix, which GoogleTest requires to be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(Languages, WorldStandingDrawn,
                         ::testing::Values(Case{"en", "World #3 of 15 · top 20 %", "Around me"},
                                           Case{"zh", "世界排名 #3 / 15 · 前 20 %", "我的附近"}),
                         [](const auto& info) { return std::string(info.param.language); });

}  // namespace
