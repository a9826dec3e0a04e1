// The main scene as the game runs it, played by the pilot over the shipped level.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/services/ads/AdsConfig.h"
#include "engine/services/ads/HouseAdverts.h"
#include "engine/core/ObjectPool.h"
#include "level/LevelLoader.h"
#include "play/ArrowController.h"
#include "play/CameraController.h"
#include "play/GameManager.h"
#include "play/PlayFixture.h"
#include "scenes/MainScene.h"
#include "scenes/PilotedPlay.h"
#include "support/AllocationCounter.h"

using orbit::ArrowController;
using orbit::MainScene;

namespace {

class EndlessFieldTest : public playtest::PlayTest {
 protected:
  void SetUp() override {
    // The scene's advert facade asks for adverts; they fill within the warm-up, so the
    // network's one-off notices fall outside the measured frames.
    engine::AdsConfig ads = engine::AdsConfig::LoadDefault();
    ads.mode = engine::AdsMode::AlwaysFill;
    ads.fillDelaySeconds = 0.1f;
    h.engine().GetSystem<engine::HouseAdverts>().Configure(ads);
    h.engine().RegisterScene(MainScene::kName, [this](engine::Engine& e) {
      scene = MainScene::BuildGame(e);
      scene.level->SetShuffleSeed(20240611);
    });
    h.LoadScene(MainScene::kName);
  }
  orbit::MainSceneObjects scene;
};

TEST_F(EndlessFieldTest, ThePilotClimbsFiftyPiecesAndWarmFramesAllocateNothing) {
  ASSERT_TRUE(scene.level->running());
  scenetest::PilotedPlay play{h, scene};
  // Warm-up: the buffers that grow with use have grown.
  ASSERT_TRUE(play.Climb(10, 60 * 240)) << play.Where();
  const ArrowController& arrow = *scene.arrow;
  int measured = 0;
  int landingOrLaunch = 0;
  int layoutFrames = 0;
  size_t allocations = 0;
  std::string allocating;
  const int goal = play.piecesLaidOut + 50;
  for (int i = 0; i < 60 * 1200 && play.piecesLaidOut < goal && !play.Crashed(); ++i) {
    const orbit::CircleController* ridden = arrow.circle.Get();
    size_t n = 0;
    bool laidOut = false;
    {
      testsupport::AllocationScope scope;
      laidOut = play.Step();
      n = scope.Count();
    }
    // Every frame counts: landings, launches, layouts and plain riding alike.
    if (arrow.circle.Get() != ridden) ++landingOrLaunch;
    ++measured;
    layoutFrames += laidOut ? 1 : 0;
    allocations += n;
    if (n > 0 && allocating.size() < 200) allocating += " frame " + std::to_string(play.frames);
    play.TapIfThePilotSaysSo();
  }
  ASSERT_FALSE(play.Crashed()) << play.Where();
  ASSERT_GE(play.piecesLaidOut, goal) << play.Where();
  EXPECT_EQ(allocations, 0u) << "allocating:" << allocating;
  EXPECT_GT(measured, 1000);
  EXPECT_GT(layoutFrames, 40);
  EXPECT_GT(landingOrLaunch, 100);
  // Sixty pieces of at least 9 units, and the camera with the plane.
  EXPECT_GT(arrow.transform().position().y, 60 * 9.f);
  EXPECT_NEAR(scene.camera->transform().position().y, arrow.transform().position().y, 16);
  // Pieces went out at the bottom as they came in at the top.
  EXPECT_GE(scene.level->recycledLevelPieces.size(), 50u);
  EXPECT_LE(scene.level->loadedLevelPieces.size(), 5u);
}

}  // namespace
