/*
 * Checks the main scene as its builder leaves it, then plays a short flight through it. The
 * fixture loads the scene with a builder that keeps the pointers returned by Populate, and the
 * tests compare those with what singletons, tags and child names find. The geometry test ties the
 * plane's start position to the start circle. The last test drives ScriptedFlight, whose steps
 * must run in order: land, place the second circle, tap, fly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/Screen.h"
#include "engine/ui/Text.h"
#include "play/ArrowController.h"
#include "play/CircleController.h"
#include "play/GameManager.h"
#include "play/PlayFixture.h"
#include "play/ScoreManager.h"
#include "play/SpikeController.h"
#include "scenes/MainScene.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ScriptedFlight.h"

using orbit::ArrowController;
using orbit::MainScene;

namespace {

class MainSceneTest : public playtest::PlayTest {
 protected:
  void SetUp() override {
    // The builder captures this to fill scene, which holds nothing useful until LoadScene has run
    // it. Tests may therefore use scene only after SetUp.
    h.engine().RegisterScene(MainScene::kName, [this](engine::Engine& e) {
      scene = MainScene::Populate(e);
    });
    h.LoadScene(MainScene::kName);
  }
  orbit::MainSceneObjects scene;
};

TEST_F(MainSceneTest, TheCatalogRegistersTheMainScene) {
  engine::Engine& e = h.engine();
  // From here objects are looked up by name in the engine and not through scene, because only the
  // fixture's own builder writes to that member.
  orbit::SceneCatalog::RegisterAll(e);
  ASSERT_TRUE(e.LoadScene(MainScene::kName));
  h.Step();
  EXPECT_EQ(e.activeSceneName(), MainScene::kName);
  EXPECT_NE(e.Find("Arrow"), nullptr);
  EXPECT_NE(e.Find("StartCircle"), nullptr);
  EXPECT_TRUE(e.LoadScene("Demo"));
}

TEST_F(MainSceneTest, ObjectsAreWhereTheGameLooksForThem) {
  engine::Engine& e = h.engine();
  EXPECT_EQ(ArrowController::Instance(), scene.arrow);
  EXPECT_EQ(orbit::GameManager::Instance(), scene.gameManager);
  EXPECT_EQ(engine::Camera::main()->gameObject(), scene.camera);
  EXPECT_EQ(engine::Camera::main()->orthographicSize, MainScene::kOrthographicSize);
  EXPECT_NE(scene.arrow->transform().Find(ArrowController::kShadowName), nullptr);
  EXPECT_EQ(e.FindWithTag("WorldTopTrigger"), scene.worldTop);
  EXPECT_EQ(e.FindWithTag("WorldBottomTrigger"), scene.worldBottom);
  // Above and below the view, moving with the camera.
  EXPECT_GT(scene.worldTop->transform().position().y, MainScene::kOrthographicSize);
  EXPECT_LT(scene.worldBottom->transform().position().y, -MainScene::kOrthographicSize);
  EXPECT_EQ(scene.worldTop->transform().parent()->gameObject(), scene.camera);
  // Templates are not in play; a copy of each is, with its own colliders and tags.
  EXPECT_EQ(e.FindGameObjectsWithTag("Circle").size(), 1u);  // the start circle
  // Each template is copied at x 0, y 3 and the copy removed before the next one is placed. The
  // radius check shows that a circle's size comes from the template's horizontal scale, so
  // rescaling a template changes its radius in play.
  for (orbit::CircleController* t : scene.circleTemplates) {
    orbit::CircleController* copy = MainScene::PlaceCircle(e, t, 0, 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->gameObject()->tag(), "Circle");
    EXPECT_NEAR(copy->Radius(), t->transform().localScale().x, 1e-4);
    e.Destroy(copy->gameObject());
  }
  engine::GameObject* spike = e.Instantiate(scene.spikeTemplate->gameObject());
  EXPECT_EQ(spike->tag(), "Spike");
  // The parent and its sprite child carry different tags, Spike and Obstacles, so renaming either
  // one breaks a separate lookup.
  EXPECT_EQ(spike->transform().Find("SpikeSprite")->gameObject()->tag(), "Obstacles");
}

TEST_F(MainSceneTest, TheStartCircleTouchesThePlaneAtItsStart) {
  engine::Vector3 c = scene.startCircle->transform().position();
  float r = scene.startCircle->Radius();
  EXPECT_NEAR(c.x, 0, 1e-5);
  // c.y - r is the circle's lowest point. The plane's start must differ from it by exactly
  // circleBorderWidth, so moving the start position, the circle or its radius alone breaks the
  // contact.
  EXPECT_NEAR(ArrowController::kStartPosition.y - (c.y - r), ArrowController::circleBorderWidth, 1e-5);
  // One step of 0.02 s is enough for the circle to catch the plane, without a tap.
  h.Step(0.02f);
  EXPECT_EQ(scene.arrow->circle.Get(), scene.startCircle);
}

TEST_F(MainSceneTest, AScriptedTapCarriesThePlaneFromTheStartCircleOntoASecondOne) {
  // The first game has started during the creation hooks; the plane has its chosen skin.
  ASSERT_EQ(scene.gameManager->GameState(), orbit::GameManager::State::Playing);
  EXPECT_EQ(scene.arrow->linearVelocity, 15);
  scenetest::ScriptedFlight flight{h, scene};
  ASSERT_TRUE(flight.Land());
  flight.PlaceSecond();
  // Counted after the landing on the start circle, so that the check below sees just the sounds
  // from the tap to the second landing: exactly one more.
  int sounds = engine::AudioSystem::Get().playCount();
  ASSERT_TRUE(flight.TapAtLeftSide());
  // Leaving the start circle's left side clockwise: straight up, nose first.
  engine::Vector2 v = scene.arrow->rb->velocity();
  // With the speed of 15 checked above, the upward part must exceed 14.85 and the sideways part
  // stay under 1.5, which leaves room for the small angle by which the tap misses the exact left
  // side.
  EXPECT_GT(v.y, 0.99f * scene.arrow->linearVelocity);
  EXPECT_LT(std::abs(v.x), 0.1f * scene.arrow->linearVelocity);
  ASSERT_TRUE(flight.FlyToSecond());
  EXPECT_EQ(scene.arrow->ArrowState(), ArrowController::State::ON_CIRCLE);
  EXPECT_TRUE(scene.arrow->movingClockwise);
  EXPECT_GT(scene.arrow->photo_stack.size(), 5u);
  EXPECT_EQ(engine::AudioSystem::Get().playCount(), sounds + 1);
  // About a third of a second up from y -5.8 to the circle's underside near -1.
  EXPECT_LT(flight.frames - flight.launchFrame, 30);
  // A second on the circle lets the plane come round over its top, so the score no longer depends
  // on where it touched down.
  h.RunSeconds(1);
  // From about y -5.8 to the top of a circle of radius 1 centred at y 0 is roughly 6.8 units,
  // which is why 6 and 7 are both accepted.
  int height = scene.scoreManager->CurrentScore();
  EXPECT_GE(height, 6);
  EXPECT_LE(height, 7);
  EXPECT_EQ(scene.scoreText->text, std::to_string(height));
}

}  // namespace
