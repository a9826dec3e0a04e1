// A rotation on a phone is a resize between two frames: the field's side walls must stand
// where this screen's camera puts them on the very frame the new size arrives.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "engine/render/Camera.h"
#include "level/SideWalls.h"
#include "play/GameManager.h"
#include "scenes/MainScene.h"
#include "scenes/ShapedScene.h"
#include "support/GlTestContext.h"

namespace {

using scenetest::Shape;
using scenetest::ShapedScene;

// Columns of the middle rows where the walls change the picture: the left wall's art
// [first, last] and the right's.
struct WallColumns {
  int leftFrom = -1, leftTo = -1, rightFrom = -1, rightTo = -1;
};

WallColumns Measure(ShapedScene& run, const engine::Image& with) {
  std::vector<engine::GameObject*> walls;
  for (orbit::SideWalls* w : run.h.engine().FindObjectsOfType<orbit::SideWalls>()) walls.push_back(w->gameObject());
  for (engine::GameObject* w : walls) w->SetActive(false);
  engine::Image without = run.Frame();
  for (engine::GameObject* w : walls) w->SetActive(true);
  WallColumns c;
  if (with.Empty() || without.width != with.width || without.height != with.height) return c;
  for (int x = 0; x < with.width; ++x) {
    int differ = 0;
    for (int y = with.height / 3; y < 2 * with.height / 3; ++y) {
      auto a = engine::GlTest::At(with, x, y), b = engine::GlTest::At(without, x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) ++differ;
    }
    if (differ < with.height / 12) continue;
    int& from = x < with.width / 2 ? c.leftFrom : c.rightFrom;
    int& to = x < with.width / 2 ? c.leftTo : c.rightTo;
    if (from < 0) from = x;
    to = x;
  }
  return c;
}

TEST(Rotation, TheWallsFollowAResizeOnTheFrameItComes) {
  for (bool over : {false, true}) {
    // Made square, as the offscreen driver keeps the buffer it started with and clips a
    // larger drawable to it; then turned to the phone's portrait.
    ShapedScene run{{844, 844}};
    ASSERT_TRUE(run.Ready());
    SDL_SetWindowSize(run.window->Handle(), 390, 844);
    run.h.RunFrames(5);
    if (over) {
      run.scene.gameManager->SetGameState(orbit::GameManager::State::Failed);
      run.h.RunSeconds(3);
    }
    const char* state = over ? "game over" : "playing";
    run.Keep(run.Frame(), std::string("before_") + (over ? "over" : "play"));
    for (Shape s : {Shape{844, 390}, Shape{390, 844}}) {
      SDL_SetWindowSize(run.window->Handle(), s.width, s.height);
      engine::Image with = run.Frame();
      ASSERT_EQ(with.width, s.width) << state;
      run.Keep(with, std::string(over ? "over_" : "play_") + std::to_string(s.width));
      engine::Camera* camera = engine::Camera::main();
      const engine::Rect view = camera->ViewRect();
      // What rides with the camera was fitted to this view on the same frame.
      EXPECT_GT(run.scene.worldTop->transform().position().y, view.y + view.height) << state << " " << s.width;
      EXPECT_LT(run.scene.worldBottom->transform().position().y, view.y) << state << " " << s.width;
      WallColumns c = Measure(run, with);
      const float half = orbit::MainScene::kWallArtWidth / 2, x = orbit::MainScene::kWallX;
      auto col = [&](float wx) { return camera->WorldToScreenPoint({wx, 0, 0}).x; };
      EXPECT_NEAR(c.leftFrom, col(-x - half), 2) << state << " " << s.width << "x" << s.height;
      EXPECT_NEAR(c.leftTo, col(-x + half), 2) << state << " " << s.width << "x" << s.height;
      EXPECT_NEAR(c.rightFrom, col(x - half), 2) << state << " " << s.width << "x" << s.height;
      EXPECT_NEAR(c.rightTo, col(x + half), 2) << state << " " << s.width << "x" << s.height;
    }
  }
}

}  // namespace
