/*
 * Checks how the camera follows the plane, cycles its clear colour and shakes, inside the built
 * main scene. The follow tests put the plane into a state by hand, set the camera's height, step
 * once and compare the result with a figure worked out from the rate. A riding plane is tracked
 * through its circle, a flying one through its own height. The backgrounds are expected to share
 * the camera's x and y throughout.
 */
#include "play/CameraController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Time.h"
#include "play/ArrowController.h"
#include "play/CircleController.h"
#include "play/PlayFixture.h"
#include "scenes/MainScene.h"

using engine::Color;
using engine::Vector3;
using orbit::ArrowController;
using orbit::CameraController;
using orbit::MainScene;

namespace {


class CameraControllerTest : public playtest::PlayTest {
 protected:
  void SetUp() override {
    h.engine().RegisterScene(MainScene::kName, [this](engine::Engine& e) { scene = MainScene::BuildGame(e); });
    h.LoadScene(MainScene::kName);
    cam = scene.cameraController;
    arrow = scene.arrow;
  }
  Vector3 CameraAt() const { return scene.camera->transform().position(); }
  void PlaceCamera(float y) { scene.camera->transform().SetPosition({0, y, -10}); }
  // The plane riding a circle copy at height y.
  void Ride(float y) {
    orbit::CircleController* c = MainScene::PlaceCircle(h.engine(), scene.circleTemplates[0], 2, y);
    arrow->circle = c->Self<orbit::CircleController>();
    arrow->SetArrowState(ArrowController::State::ON_CIRCLE);
  }
  // The plane flying (standing still) at height y, having touched a border or not; it may
  // stand far out of view, so the field's guard is off.
  void Fly(float y, std::optional<bool> outOfBorder) {
    arrow->fieldHalfWidth = 0;
    arrow->SetArrowState(ArrowController::State::JUMPING);
    // With its collider off the plane can touch nothing by itself, so the border flag set last
    // stays as the test chose it.
    arrow->col2D->SetEnabled(false);
    arrow->transform().SetPosition({1, y, 0});
    arrow->outOfBorder = outOfBorder;
  }
  Color Clear() const { return engine::Camera::main()->backgroundColor; }
  // Matches exactly, so a colour part-way through a blend gives -1; it is useful only at the very
  // start of one.
  static int ColorIndex(Color c) {
    for (int i = 0; i < CameraController::kColorCount; ++i)
      if (CameraController::kColors[static_cast<size_t>(i)] == c) return i;
    return -1;
  }

  orbit::MainSceneObjects scene;
  CameraController* cam = nullptr;
  ArrowController* arrow = nullptr;
};

struct FollowCase {
  const char* name;
  float circleY;
  float speed;
  float expectedY;  // from a camera at y 0 after one frame
};

TEST_F(CameraControllerTest, GlidesToTheRiddenCircleAtItsRateUpOrDownAndJumpsWhenTheRateReachesOne) {
  const float o = MainScene::kCameraOffset;
  // The target is the circle's height plus the offset, and a frame covers speed * kDt of the
  // distance. At sixty frames a second, speed 3 covers a twentieth and speed 60 all of it. Speed
  // 200 would cover over three times the distance, so the share has to be capped at one.
  const FollowCase cases[] = {
      {"above", 10, 3, (10 + o) * 3 * kDt},
      {"below draws it down", -30, 3, (-30 + o) * 3 * kDt},
      {"rate one", 10, 60, 10 + o},
      {"rate above one", 10, 200, 10 + o},
  };
  for (const FollowCase& c : cases) {
    cam->cameraMovingSpeed = c.speed;
    Ride(c.circleY);
    // Put back for each case, since the expected heights hold only for a start at 0.
    PlaceCamera(0);
    h.Step(kDt);
    Vector3 at = CameraAt();
    EXPECT_NEAR(at.y, c.expectedY, 1e-4) << c.name;
    // Never sideways, and the backgrounds ride with it.
    EXPECT_EQ(at.x, 0) << c.name;
    EXPECT_EQ(at.z, -10) << c.name;
    EXPECT_EQ(scene.cameraController->bg_back->transform().position(), Vector3(at.x, at.y, 0)) << c.name;
    EXPECT_EQ(scene.cameraController->bg_front->transform().position(), Vector3(at.x, at.y, 0)) << c.name;
  }
}

TEST_F(CameraControllerTest, AFlyingPlaneIsFollowedOnlyOnceItTouchedABorder) {
  const std::optional<bool> borders[] = {std::nullopt, false, true};
  for (const auto& touched : borders) {
    PlaceCamera(0);
    Fly(30, touched);
    h.Step(kDt);
    bool follows = touched.value_or(false);
    // A flying plane is followed without the offset: 30 * 6 / 60 moves the camera 3 in the first
    // frame. An empty flag counts as not touched.
    float expected = follows ? 30 * 6 * kDt : 0;
    EXPECT_NEAR(CameraAt().y, expected, 1e-4) << (touched ? (*touched ? "true" : "false") : "empty");
  }
  // Following, it closes on the plane at 6 a second, backgrounds alongside.
  h.RunSeconds(2, kDt);
  // The loop ended with the flag true and the camera at 3. Each frame leaves nine tenths of the
  // gap, so 120 more shrink 27 to under 0.0001.
  EXPECT_NEAR(CameraAt().y, 30, 0.01f);
  EXPECT_EQ(cam->bg_front->transform().localPosition(), Vector3(0, CameraAt().y, 0));
}

TEST_F(CameraControllerTest, TheFirstClearColourIsNeverTheLastOfTheTable) {
  std::set<int> first;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    engine::GameObject* probe = h.engine().CreateGameObject("Probe");
    auto* c = probe->AddComponent<CameraController>();
    c->seed = seed;
    std::vector<Color> colors(CameraController::kColors.begin(), CameraController::kColors.end());
    // No frame passes between this first step and the read below, so the scene's own controller
    // cannot overwrite the colour in between.
    c->StartCoroutine(c->ChangeColor(colors));  // its first step runs at once
    first.insert(ColorIndex(Clear()));
    c->StopAllCoroutines();
    h.engine().Destroy(probe);
  }
  h.Step(kDt);
  // Equality asks for more than the last index staying away: each index from 0 to 7 must also come
  // up at least once over the 300 seeds.
  EXPECT_EQ(first, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(CameraControllerTest, EachBlendTakesTenSecondsAndStandsStillWithTheClock) {
  // Read before any frame is stepped, while the colour is still exactly a table entry.
  int i = ColorIndex(Clear());
  ASSERT_GE(i, 0);
  // Wraps around, because i + 1 or i + 2 may run past the end of the table.
  auto at = [](int k) { return CameraController::kColors[static_cast<size_t>(k % CameraController::kColorCount)]; };
  auto near = [](Color a, Color b, float tol) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol && a.a == 1;
  };
  h.RunFrames(300, kDt);  // 5 s
  EXPECT_TRUE(near(Clear(), Color::Lerp(at(i), at(i + 1), 0.5f), 0.01f));
  engine::Time::SetTimeScale(0);
  // The 120 frames at scale 0 must not count towards the ten seconds, or the check after the next
  // 300 would find the colour well into the following blend.
  Color held = Clear();
  h.RunFrames(120, kDt);
  EXPECT_EQ(Clear(), held);
  engine::Time::SetTimeScale(1);
  h.RunFrames(300, kDt);  // 10 s
  EXPECT_TRUE(near(Clear(), at(i + 1), 0.01f));
  // Two frames past ten seconds move the next blend by only 2/600, which stays inside the 0.01
  // tolerance.
  h.RunFrames(602, kDt);  // and the next pair
  EXPECT_TRUE(near(Clear(), at(i + 2), 0.01f));
}

TEST_F(CameraControllerTest, AShakeJittersAndPutsEverythingBack) {
  Fly(0, std::nullopt);  // the camera holds still for a flying plane inside the borders
  PlaceCamera(3);
  h.Step(kDt);
  const Vector3 start = CameraAt();
  cam->ShakeCamera();
  float furthest = 0;
  // 90 frames are 1.5 s, longer than the one-second shake, so the last ones show the camera at
  // rest again.
  for (int f = 0; f < 90; ++f) {
    h.Step(kDt);
    furthest = std::max(furthest, Vector3::Distance(CameraAt(), start));
    EXPECT_LE(Vector3::Distance(CameraAt(), start), 0.1f + 1e-5f);
  }
  EXPECT_GT(furthest, 0.01f);
  EXPECT_EQ(CameraAt(), start);
  // A shake that used these settings as its own counters would leave the next one shorter or
  // weaker.
  EXPECT_EQ(cam->shakeDuration, 1);
  EXPECT_EQ(cam->shakeAmount, 0.1f);
}

}  // namespace
