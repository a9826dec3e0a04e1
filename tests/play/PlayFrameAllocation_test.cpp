#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/services/ads/AdsConfig.h"
#include "engine/services/ads/HouseAdverts.h"
#include "play/ArrowController.h"
#include "play/PlayFixture.h"
#include "play/SpikeController.h"
#include "scenes/MainScene.h"
#include "support/AllocationCounter.h"

using orbit::ArrowController;
using orbit::MainScene;

namespace {

// A field like three level pieces: circles of every kind and turning spikes.
class PlayFrameAllocation : public playtest::PlayTest {
 protected:
  void SetUp() override {
    // The scene's advert facade asks for adverts; they fill within the warm-up, so the
    // network's one-off notices fall outside the measured frames.
    engine::AdsConfig ads = engine::AdsConfig::LoadDefault();
    ads.mode = engine::AdsMode::AlwaysFill;
    ads.fillDelaySeconds = 0.1f;
    h.engine().GetSystem<engine::HouseAdverts>().Configure(ads);
    h.engine().RegisterScene(MainScene::kName, [this](engine::Engine& e) { scene = MainScene::Populate(e); });
    h.LoadScene(MainScene::kName);
    for (int i = 0; i < 12; ++i) {
      MainScene::PlaceCircle(h.engine(), scene.circleTemplates[i % 4], (i % 3) * 3.f - 3, 2.f + i * 2.5f);
      h.engine().Instantiate(scene.spikeTemplate->gameObject(), engine::Vector3{(i % 2) * 4.f - 2, 3.f + i * 2.5f, 0},
                             engine::Vector3{});
    }
  }
  orbit::MainSceneObjects scene;
};

TEST_F(PlayFrameAllocation, RidingAndFlyingFramesAllocateNothing) {
  h.RunFrames(60);  // warm-up: first-frame hooks, contact pairs, trail ring
  ASSERT_EQ(scene.arrow->ArrowState(), ArrowController::State::ON_CIRCLE);
  {
    testsupport::AllocationScope scope;
    h.RunFrames(120);
    EXPECT_EQ(scope.Count(), 0u) << "riding";
  }
  // Straight up from the right side of the start circle, between the field's pieces.
  for (int i = 0; i < 200 && !(scene.arrow->currentRotationX && *scene.arrow->currentRotationX < 3.1416f); ++i)
    h.RunFrames(1);
  h.Tap({360, 640});
  h.RunFrames(2);  // the launch starts the record's routine
  ASSERT_EQ(scene.arrow->ArrowState(), ArrowController::State::JUMPING);
  testsupport::AllocationScope scope;
  h.RunFrames(20);
  EXPECT_EQ(scope.Count(), 0u) << "flying";
}

}  // namespace
