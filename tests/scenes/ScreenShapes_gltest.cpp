// The main scene drawn headless on screens of every shape, from 9:21 to 3:4 and in
// landscape: the deadly side walls are in the picture, and every screen's widgets lie
// inside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/app/Harness.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/ServiceHost.h"
#include "support/TempFolder.h"
#include "engine/gfx/Window.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/gfx/UiFont.h"
#include "level/SideWalls.h"
#include "play/GameManager.h"
#include "play/PlayFixture.h"
#include "scenes/MainScene.h"
#include "screens/UIController.h"
#include "scenes/ShapedScene.h"
#include "support/GlTestContext.h"

namespace {

using scenetest::Shape;
using scenetest::ShapedScene;

// The field, wall art edge to edge.
constexpr float kFieldWidth = 9;

// Width by height in pixels. 300x900, at 1:3, is the narrowest, and 800x450 is the only one wider
// than tall.
const Shape kShapes[] = {{420, 980}, {300, 900}, {450, 1000}, {390, 844}, {450, 800}, {600, 800}, {800, 450}};

// The view is checked in world units first, then the picture itself, since a wall inside the view
// could still go undrawn.
TEST(ScreenShapes, TheSideWallsAreInThePictureOnEveryShape) {
  for (Shape s : kShapes) {
    ShapedScene run{s};
    ASSERT_TRUE(run.Ready()) << run.Name();
    engine::Camera* camera = engine::Camera::main();
    const engine::Rect view = camera->ViewRect();
    // Half of the 9-unit field is 4.5, so the view must reach from -4.5 or further left to 4.5 or
    // further right; 1e-3 allows for float rounding.
    EXPECT_LE(view.x, -kFieldWidth / 2 + 1e-3f) << run.Name();
    EXPECT_GE(view.x + view.width, kFieldWidth / 2 - 1e-3f) << run.Name();
    EXPECT_EQ(camera->orthographicSize, orbit::MainScene::kOrthographicSize) << "the score's height is unchanged";
    // The world's borders and the piece killer stay outside the taller view.
    EXPECT_GT(run.scene.worldTop->transform().position().y, view.y + view.height) << run.Name();
    EXPECT_LT(run.scene.worldBottom->transform().position().y, view.y) << run.Name();
    // One unit stricter than the border above: with the view's bottom at -7, the killer must be
    // below -8.
    EXPECT_LT(run.scene.pieceKiller->transform().position().y, view.y - 1) << run.Name();

    engine::Image with = run.Frame();
    run.Keep(with, "field");
    // The same list hides the walls and brings them back. Comparing a picture with them to one
    // without finds their pixels whatever their colours are.
    std::vector<engine::GameObject*> walls;
    for (orbit::SideWalls* w : run.h.engine().FindObjectsOfType<orbit::SideWalls>()) walls.push_back(w->gameObject());
    for (engine::GameObject* w : walls) w->SetActive(false);
    engine::Image without = run.Frame();
    for (engine::GameObject* w : walls) w->SetActive(true);
    ASSERT_FALSE(with.Empty());
    for (float x : {-orbit::MainScene::kWallX, orbit::MainScene::kWallX}) {
      const engine::Vector3 at = camera->WorldToScreenPoint({x, 0, 0});
      const int px = static_cast<int>(at.x);
      // Must come before the loop, which uses px as a column of the picture. A failure here ends
      // the whole test, so later shapes are not tried.
      ASSERT_TRUE(px >= 0 && px < with.width) << run.Name() << ": the wall at " << x << " is off the screen";
      int differ = 0;
      for (int y = 0; y < with.height; ++y) {
        auto a = engine::GlTest::At(with, px, y), b = engine::GlTest::At(without, px, y);
        // The three channel differences are summed, so 20+20+20 does not count as a change but
        // 21+20+20 does.
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) ++differ;
      }
      // Below the start's floor there is no wall, and a tall view shows much of that.
      EXPECT_GT(differ, with.height / 3) << run.Name() << ": the wall at " << x << " is drawn on " << differ << " rows";
    }
  }
}

// One scene per shape walks through the screens in order, each step starting from the state the
// last one left, so a screen must be closed before the next is measured.
TEST(ScreenShapes, EveryScreenStaysInsideTheScreenOnEveryShape) {
  for (Shape s : kShapes) {
    ShapedScene run{s};
    ASSERT_TRUE(run.Ready()) << run.Name();
    run.ExpectWidgetsOnScreen("first game");
    run.Keep(run.Frame(), "hud");

    // The callbacks do nothing because only the layout of the offer is looked at; neither answer
    // is given.
    run.ui->TootleAdsScreen(true, [] {}, [] {});
    run.h.RunFrames(5);
    run.ExpectWidgetsOnScreen("revive offer");
    run.Keep(run.Frame(), "revive");
    run.ui->TootleAdsScreen(false, nullptr, nullptr);

    run.scene.gameManager->SetGameState(orbit::GameManager::State::Failed);
    // Widgets may still be growing just after the state changes, and measuring at once could pass
    // on sizes smaller than the final ones.
    run.h.RunSeconds(3);
    run.ExpectWidgetsOnScreen("game over");
    run.Keep(run.Frame(), "gameover");

    run.ui->OnShowSelectScreen();
    run.h.RunSeconds(0.5f);
    run.ExpectWidgetsOnScreen("selection");
    run.ui->OnCloseSelectScreen();
    run.h.RunSeconds(0.5f);

    // Leaves the game-over state for a new game, so the pause screen is measured over play.
    run.ui->PlayButtonPressed();
    run.h.RunFrames(5);
    run.ui->ShowPauseScreen();
    run.h.RunFrames(2);
    run.ExpectWidgetsOnScreen("pause");
  }
}

// The HUD's rank badge stands inside the field, clear of the right wall's art, on phones.
TEST(ScreenShapes, TheRankBadgeIsClearOfTheWalls) {
  // Portrait only, from 9:16 (450x800 and 360x640) to 9:20 (360x800).
  for (Shape s : {Shape{360, 800}, Shape{390, 844}, Shape{412, 915}, Shape{450, 800}, Shape{360, 640}}) {
    ShapedScene run{s};
    ASSERT_TRUE(run.Ready()) << run.Name();
    engine::Text* rank = run.ui->hud_rank_info.Get();
    ASSERT_NE(rank, nullptr);
    // The text's parent is measured, not the text alone, so the limits below hold for the whole
    // badge.
    engine::GameObject* badge = rank->transform().parent()->gameObject();
    run.ui->can_show_rank = true;  // as with a rank list known
    badge->SetActive(true);
    run.h.RunFrames(2);
    run.Keep(run.Frame(), "badge");
    const engine::Rect r = badge->GetComponent<engine::RectTransform>()->ScreenRect();
    engine::Camera* camera = engine::Camera::main();
    // kWallX is the middle of the wall's art, so its inner edge lies half the art's width nearer
    // the centre.
    const float inner = orbit::MainScene::kWallX - orbit::MainScene::kWallArtWidth / 2;
    // The wall edges are turned into pixels to compare with the badge's screen rectangle. The
    // comparisons are strict: a badge just touching a wall fails.
    const float rightWall = camera->WorldToScreenPoint({inner, 0, 0}).x;
    const float leftWall = camera->WorldToScreenPoint({-inner, 0, 0}).x;
    EXPECT_LT(r.x + r.width, rightWall) << run.Name() << ": the badge reaches " << r.x + r.width;
    EXPECT_GT(r.x, leftWall) << run.Name();
    EXPECT_GT(r.y, 0) << run.Name();
  }
}

}  // namespace
