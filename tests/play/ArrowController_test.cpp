#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/services/Settings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteTrail.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "play/ArrowController.h"
#include "play/CircleController.h"
#include "play/InputManager.h"
#include "play/GameManager.h"
#include "play/PlayFixture.h"
#include "play/ScoreManager.h"
#include "play/SpikeController.h"
#include "play/TriggerDetector.h"
#include "scenes/MainScene.h"
#include "screens/UIController.h"

using engine::Vector2;
using engine::Vector3;
using orbit::ArrowController;
using orbit::CircleController;
using orbit::MainScene;
using ArrowState = orbit::ArrowController::State;

namespace {

constexpr float kTwoPi = 6.2831853f;

// The real main scene, stepped in frames of one physics step each, so the frame in which
// a contact happens is known exactly.
class ArrowControllerTest : public playtest::PlayTest {
 protected:
  static constexpr float kStep = 0.02f;

  explicit ArrowControllerTest(std::string assets = playtest::AssetsDir()) : PlayTest(std::move(assets)) {}

  void SetUp() override {
    h.engine().RegisterScene(MainScene::kName, [this](engine::Engine& e) { scene = MainScene::Populate(e); });
    h.LoadScene(MainScene::kName);
    arrow = scene.arrow;
    ASSERT_NE(arrow, nullptr);
    arrow->arrowCrashed.Add([this] { ++crashes; });
    arrow->triggerDetector->TriggerEnterEvent.Add([this](engine::Collider2D* other) {
      contacts.push_back(other->gameObject()->tag());
      contactPosition = arrow->transform().position().xy();  // the landing does not move it
    });
  }

  void Frames(int n) { h.RunFrames(n, kStep); }
  // The screens start the first game with the scene, so a new game ends the running one
  // first, as a replay does. That game's game-over screen is no part of these tests.
  void NewGame() {
    scene.gameManager->SetGameState(orbit::GameManager::State::Failed);
    if (orbit::UIController* ui = orbit::UIController::Instance()) ui->CancelInvoke("ShowGameFinishedScreen");
    scene.gameManager->SetGameState(orbit::GameManager::State::Playing);
  }
  // Down in the next frame.
  void Tap() { h.Tap({360, 400}); }
  // Frames until the plane rides a circle; false when none catches it in time.
  bool UntilLanded(int maxFrames = 200) {
    for (int i = 0; i < maxFrames; ++i) {
      if (arrow->circle) return true;
      Frames(1);
    }
    return bool(arrow->circle);
  }
  // Leaves the circle and puts the flying plane where a flight should start.
  void FlyFrom(Vector3 from, Vector2 velocity) {
    // A tap in the frame of a landing is ignored, so a fresh scene may need a second one.
    for (int i = 0; i < 3 && arrow->ArrowState() != ArrowState::JUMPING; ++i) {
      Tap();
      Frames(1);
    }
    ASSERT_EQ(arrow->ArrowState(), ArrowState::JUMPING);
    arrow->transform().SetPosition(from);
    arrow->rb->SetVelocity(velocity);
  }
  Vector2 Pos() const { return arrow->transform().position().xy(); }
  static float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

  orbit::MainSceneObjects scene;
  ArrowController* arrow = nullptr;
  int crashes = 0;
  std::vector<std::string> contacts;
  Vector2 contactPosition{};
};

TEST_F(ArrowControllerTest, ThePlaneAtRestOnTheStartCircleLandsAndRidesClockwise) {
  Frames(1);
  ASSERT_EQ(arrow->circle.Get(), scene.startCircle);
  EXPECT_EQ(arrow->ArrowState(), ArrowState::ON_CIRCLE);
  EXPECT_TRUE(arrow->movingClockwise);
  EXPECT_EQ(arrow->outOfBorder, std::optional<bool>(false));
  // It starts below the centre, where it was placed, and the angle falls from there.
  EXPECT_NEAR(arrow->startRotation, 1.5f * 3.1415927f, 1e-4);
  Frames(5);
  EXPECT_LT(*arrow->currentRotationX, arrow->startRotation);
  EXPECT_LT(Pos().x, 0);  // clockwise from the bottom is to the left
}

TEST_F(ArrowControllerTest, OneFullTurnEveryRotationDurationOfGameTime) {
  Frames(100);  // the smoothed frame time has settled
  struct Case {
    int skin;
    float seconds;
  };
  for (Case c : {Case{1, 1.5f}, Case{6, 1.0f}, Case{5, 2.5f}}) {
    arrow->ChangeSprite(c.skin);
    Frames(1);
    float a0 = *arrow->currentRotationX;
    Vector2 p0 = Pos();
    int frames = static_cast<int>(std::lround(c.seconds / kStep));
    Frames(frames / 3);  // the angle falls evenly with game time
    EXPECT_NEAR(*arrow->currentRotationX - a0, -kTwoPi * float(frames / 3) / float(frames), 1e-3) << c.skin;
    Frames(frames - frames / 3);
    EXPECT_NEAR(*arrow->currentRotationX - a0, -kTwoPi, 1e-3) << c.skin;
    EXPECT_NEAR(Pos().x, p0.x, 2e-3) << c.skin;
    EXPECT_NEAR(Pos().y, p0.y, 2e-3) << c.skin;
  }
}

TEST_F(ArrowControllerTest, RidesAtTheRadiusLessTheBorderWidthAndPointsAlongItsPath) {
  Frames(40);
  Vector2 centre = scene.startCircle->transform().position().xy();
  float r = scene.startCircle->Radius();
  EXPECT_NEAR(r, MainScene::kStartCircleScale, 1e-4);
  EXPECT_NEAR((Pos() - centre).Magnitude(), r - ArrowController::circleBorderWidth, 1e-4);
  Vector2 nose = arrow->transform().up().xy();
  EXPECT_NEAR(Vector2::Dot(nose, Pos() - centre), 0, 1e-3);  // tangent
  EXPECT_LT(Cross(Pos() - centre, nose), 0);                 // clockwise
}

TEST_F(ArrowControllerTest, LaunchLeavesAlongTheTangentInTheSenseOfTravel) {
  // Clockwise on the start circle.
  Frames(30);
  Vector2 centre = scene.startCircle->transform().position().xy();
  Vector2 radial = Pos() - centre;
  Tap();
  Frames(1);
  ASSERT_EQ(arrow->ArrowState(), ArrowState::JUMPING);
  EXPECT_EQ(arrow->circle.Get(), nullptr);
  Vector2 v = arrow->rb->velocity();
  EXPECT_NEAR(v.Magnitude(), arrow->linearVelocity, 1e-3);
  EXPECT_NEAR(Vector2::Dot(v, radial), 0, 1e-2);
  EXPECT_LT(Cross(radial, v), 0);
  EXPECT_NEAR(Vector2::Dot(v.Normalized(), arrow->transform().up().xy()), 1, 1e-4);  // nose first

  // Counter-clockwise: arriving moving up with the centre to the left of the path.
  CircleController* circle = MainScene::PlaceCircle(h.engine(), scene.circleTemplates[0], 3, 2);
  FlyFrom({3.3f, -1, 0}, {0, 15});
  ASSERT_TRUE(UntilLanded());
  ASSERT_EQ(arrow->circle.Get(), circle);
  EXPECT_FALSE(arrow->movingClockwise);
  Frames(20);
  radial = Pos() - Vector2{3, 2};
  Tap();
  Frames(1);
  v = arrow->rb->velocity();
  EXPECT_NEAR(v.Magnitude(), arrow->linearVelocity, 1e-3);
  EXPECT_NEAR(Vector2::Dot(v, radial), 0, 1e-2);
  EXPECT_GT(Cross(radial, v), 0);
  EXPECT_NEAR(Vector2::Dot(v.Normalized(), arrow->transform().up().xy()), 1, 1e-4);
}

TEST_F(ArrowControllerTest, LandingOnTheLowerHalfStartsAtTheContactAndOnTheUpperHalfAtItsMirror) {
  struct Case {
    const char* what;
    Vector3 from;
    Vector2 velocity;
    bool mirrored;
    bool clockwise;
  };
  const Case cases[] = {
      {"from below", {3.3f, -1, 0}, {0, 15}, false, false},
      {"from above", {3.3f, 5, 0}, {0, -15}, true, true},
      {"from the left, upper half", {0, 2.6f, 0}, {15, 0}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CircleController* circle = MainScene::PlaceCircle(h.engine(), scene.circleTemplates[0], 3, 2);
    FlyFrom(c.from, c.velocity);
    ASSERT_TRUE(UntilLanded());
    ASSERT_EQ(arrow->circle.Get(), circle);
    Vector2 fromCentre = contactPosition - Vector2{3, 2};
    EXPECT_EQ(fromCentre.y > 0, c.mirrored);
    Vector2 expected = c.mirrored ? Vector2{fromCentre.x, -fromCentre.y} : fromCentre;
    float want = std::atan2(expected.y, expected.x);
    float got = std::remainder(arrow->startRotation - want, kTwoPi);
    EXPECT_NEAR(got, 0, 1e-4);
    EXPECT_EQ(arrow->movingClockwise, c.clockwise);
    EXPECT_EQ(arrow->movingClockwise, Cross(fromCentre, c.velocity) <= 0);
    // The next frame places it on the orbit, below the centre for both.
    Frames(1);
    EXPECT_LT(Pos().y, 2);
    EXPECT_NEAR((Pos() - Vector2{3, 2}).Magnitude(), circle->Radius() - ArrowController::circleBorderWidth, 1e-4);
    h.engine().Destroy(circle->gameObject());
  }
}

TEST_F(ArrowControllerTest, ATapInTheFrameOfALandingIsIgnored) {
  Frames(1);
  FlyFrom({0, 2, 0}, {0, 15});
  Frames(1);
  // A new game puts the plane back on the start circle; the next physics step lands it.
  NewGame();
  EXPECT_EQ(arrow->currentRotationX, std::optional<float>(0.f));
  Tap();
  Frames(1);
  EXPECT_EQ(arrow->ArrowState(), ArrowState::ON_CIRCLE);
  EXPECT_EQ(arrow->circle.Get(), scene.startCircle);
  Frames(10);
  EXPECT_EQ(arrow->ArrowState(), ArrowState::ON_CIRCLE);
}

TEST_F(ArrowControllerTest, ATapInFlightLaunchesAgainAndRestartsTheRecord) {
  Frames(10);
  Tap();
  Frames(1);
  Vector2 v = arrow->rb->velocity();
  Frames(5);
  // One snapshot at the launch, then one at the end of every frame, the launch frame's too.
  EXPECT_EQ(arrow->photo_stack.size(), 7u);
  Tap();
  Frames(1);
  Vector2 here = Pos();
  EXPECT_EQ(arrow->rb->velocity(), v);
  ASSERT_EQ(arrow->photo_stack.size(), 2u);
  for (const ArrowController::QuickPhoto& photo : arrow->photo_stack) {
    EXPECT_EQ(photo.target.Get(), arrow->gameObject());
    EXPECT_NEAR(photo.position.x, here.x, 1e-5);
    EXPECT_NEAR(photo.position.y, here.y, 1e-5);
  }
}

TEST_F(ArrowControllerTest, TheRecordStopsAtALanding) {
  Frames(10);
  Tap();
  Frames(1);
  CircleController* circle = MainScene::PlaceCircle(h.engine(), scene.circleTemplates[1], 3, 2);
  FlyFrom({3.3f, -1, 0}, {0, 15});
  ASSERT_TRUE(UntilLanded());
  ASSERT_EQ(arrow->circle.Get(), circle);
  size_t recorded = arrow->photo_stack.size();
  EXPECT_GT(recorded, 3u);
  Frames(10);
  EXPECT_EQ(arrow->photo_stack.size(), recorded);
}

TEST_F(ArrowControllerTest, ARidingPlanePassesSpikesUnharmed) {
  // A spike on the start circle's left rim, right in the orbit's path.
  engine::GameObject* spike = h.engine().Instantiate(scene.spikeTemplate->gameObject(), Vector3{-1.2f, -5.79f, 0}, Vector3{});
  spike->transform().SetLocalScale({0.5f, 0.5f, 1});
  Frames(1);
  ASSERT_EQ(arrow->ArrowState(), ArrowState::ON_CIRCLE);
  Frames(100);  // more than a full turn
  EXPECT_NE(std::find(contacts.begin(), contacts.end(), "Obstacles"), contacts.end());
  EXPECT_EQ(arrow->ArrowState(), ArrowState::ON_CIRCLE);
  EXPECT_EQ(crashes, 0);
}

TEST_F(ArrowControllerTest, AnObstacleKillsAFlyingPlane) {
  h.engine().Instantiate(scene.spikeTemplate->gameObject(), Vector3{3, 3, 0}, Vector3{});
  Frames(1);
  FlyFrom({3, 0, 0}, {0, 15});
  auto* trail = arrow->GetComponent<engine::SpriteTrail>();
  EXPECT_TRUE(trail->enabled());
  for (int i = 0; i < 30 && arrow->ArrowState() != ArrowState::DEAD; ++i) Frames(1);
  EXPECT_EQ(arrow->ArrowState(), ArrowState::DEAD);
  EXPECT_EQ(crashes, 1);
  EXPECT_FALSE(trail->enabled());
  // The spike's deadly edge lies inside its art: contact came after the teeth overlapped.
  EXPECT_GT(contactPosition.y + 0.37f, 3 - 1.0f);
  EXPECT_LT(contactPosition.y + 0.37f, 3 - MainScene::kSpikeDeadlyRadius + 0.35f);
  Tap();
  Frames(1);
  EXPECT_EQ(arrow->ArrowState(), ArrowState::DEAD);  // a dead plane ignores taps
}

struct FieldCase {
  const char* name;
  Vector3 at;  // the camera stands at (0, 0)
  bool crashes;
};

TEST_F(ArrowControllerTest, AFlyingPlaneThatLeftThePlayFieldCrashes) {
  const float wall = MainScene::kWallX;
  const float view = MainScene::kOrthographicSize;
  const float margin = ArrowController::kFieldMargin;
  const FieldCase cases[] = {
      {"inside", {0, 0, 0}, false},
      {"past the left wall, inside the margin", {-(wall + margin - 0.1f), 0, 0}, false},
      {"past the left wall by the margin", {-(wall + margin + 0.1f), 0, 0}, true},
      {"past the right wall by the margin", {wall + margin + 0.1f, 3, 0}, true},
      {"below the view, inside the margin", {0, -(view + margin - 0.1f), 0}, false},
      {"below the view by the margin", {1, -(view + margin + 0.1f), 0}, true},
      {"above the view by the margin", {-1, view + margin + 0.1f, 0}, true},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewGame();
    Frames(1);
    arrow->fieldHalfWidth = wall;
    crashes = 0;
    FlyFrom(c.at, {0, 0});
    arrow->col2D->SetEnabled(false);  // nothing else out there ends the flight
    Frames(1);
    EXPECT_EQ(arrow->ArrowState(), c.crashes ? ArrowState::DEAD : ArrowState::JUMPING);
    EXPECT_EQ(crashes, c.crashes ? 1 : 0);
    // The crash sequence ran as for an obstacle: the plane stopped and vanished.
    if (c.crashes) EXPECT_FALSE(arrow->GetComponent<engine::SpriteRenderer>()->enabled());
  }
  // A plane riding a circle is never out, wherever the camera is.
  NewGame();
  ASSERT_TRUE(UntilLanded());
  scene.camera->transform().SetPosition({0, 40, -10});
  Frames(5);
  EXPECT_EQ(arrow->ArrowState(), ArrowState::ON_CIRCLE);
}

TEST_F(ArrowControllerTest, ALongFlightKeepsItsLaunchInABoundedRecord) {
  Frames(1);
  FlyFrom({0, 0, 0}, {0, 0});
  arrow->col2D->SetEnabled(false);
  const Vector3 launch = arrow->photo_stack.front().position;
  const size_t capacity = arrow->photo_stack.capacity();
  arrow->rb->SetVelocity({0.001f, 0});
  // Ten limits' worth of frames: unbounded, one snapshot a frame.
  const int frames = static_cast<int>(10 * ArrowController::kRecordLimit);
  Frames(frames);
  const auto& record = arrow->photo_stack;
  EXPECT_LE(record.size(), ArrowController::kRecordLimit);
  EXPECT_GE(record.size(), ArrowController::kRecordLimit / 2);
  EXPECT_EQ(record.capacity(), capacity);
  // Still the whole flight, oldest first: the rewind ends where the plane left.
  EXPECT_EQ(record.front().position, launch);
  for (size_t i = 1; i < record.size(); ++i) ASSERT_GT(record[i].position.x, record[i - 1].position.x) << i;
  // The newest snapshot is at most one stride (16 frames here) behind the plane.
  EXPECT_NEAR(record.back().position.x, Pos().x, 16 * kStep * 0.001f + 1e-5f);
}

TEST_F(ArrowControllerTest, BorderContactsArmThenSetOutOfBorder) {
  // After a landing, the first border contact sets the flag.
  Frames(1);
  ASSERT_EQ(arrow->outOfBorder, std::optional<bool>(false));
  FlyFrom({3, 6, 0}, {0, 15});
  Frames(10);
  EXPECT_EQ(arrow->outOfBorder, std::optional<bool>(true));

  // After a reset, the first contact only arms it and the second sets it.
  NewGame();
  EXPECT_EQ(arrow->outOfBorder, std::nullopt);
  FlyFrom({3, 6, 0}, {0, 15});
  Frames(10);
  EXPECT_EQ(arrow->outOfBorder, std::optional<bool>(false));
  FlyFrom({3, 6, 0}, {0, 15});
  Frames(10);
  EXPECT_EQ(arrow->outOfBorder, std::optional<bool>(true));
}

TEST_F(ArrowControllerTest, ResetPutsThePlaneAndCameraBackForANewGame) {
  Frames(10);
  Tap();
  Frames(20);
  scene.camera->transform().SetPosition({0, 12, -10});
  arrow->relive_time = 1;
  NewGame();
  EXPECT_EQ(arrow->ArrowState(), ArrowState::JUMPING);
  EXPECT_EQ(arrow->relive_time, 0);
  EXPECT_EQ(arrow->transform().position(), ArrowController::kStartPosition);
  EXPECT_EQ(arrow->transform().eulerAngles(), Vector3{});
  EXPECT_EQ(scene.camera->transform().position(), ArrowController::kCameraStart);
  EXPECT_FALSE(arrow->movingClockwise);
  ASSERT_TRUE(UntilLanded(3));
  EXPECT_EQ(arrow->circle.Get(), scene.startCircle);
}

TEST_F(ArrowControllerTest, ATapRightAfterAResetGoesStraightUp) {
  Frames(1);
  FlyFrom({-3, 2, 0}, {0, 15});
  Frames(1);
  NewGame();
  arrow->transform().SetPosition({3, -7, 0});  // clear of the start circle
  Tap();
  Frames(1);
  EXPECT_EQ(arrow->ArrowState(), ArrowState::JUMPING);
  EXPECT_NEAR(arrow->rb->velocity().x, 0, 1e-5);
  EXPECT_NEAR(arrow->rb->velocity().y, arrow->linearVelocity, 1e-5);
}

TEST_F(ArrowControllerTest, TheSkinTableSetsTheFlightValues) {
  struct Case {
    int id;
    float duration, speed;
    const char* image;
  };
  const Case cases[] = {
      {0, 1.5f, 15, "hero/ship_1.png"}, {1, 1.5f, 15, "hero/ship_1.png"}, {2, 2.0f, 25, "hero/ship_2.png"},
      {3, 1.2f, 20, "hero/ship_3.png"}, {4, 2.0f, 10, "hero/ship_4.png"}, {5, 2.5f, 25, "hero/ship_5.png"},
      {6, 1.0f, 30, "hero/ship_6.png"}, {7, 1.5f, 15, "hero/ship_1.png"}, {-4, 1.5f, 15, "hero/ship_1.png"},
  };
  for (const Case& c : cases) {
    engine::LogCapture logs;
    arrow->ChangeSprite(c.id);
    EXPECT_EQ(arrow->rotationDuration, c.duration) << c.id;
    EXPECT_EQ(arrow->linearVelocity, c.speed) << c.id;
    EXPECT_TRUE(logs.Contains(std::string("url:") + c.image)) << c.id << logs.Text();
    EXPECT_EQ(logs.Contains("skin: unknown id"), c.id < 1 || c.id > 6) << c.id;
    arrow->ConfigArrow(2);
    EXPECT_EQ(arrow->rotationDuration, 2.0f);
  }
}

TEST_F(ArrowControllerTest, AStoredPlaneChoiceOutsideTheSkinsFallsBackToTheFirstPlane) {
  struct Case {
    const char* what;
    void (*store)(engine::Settings&);
    float duration, speed;
  };
  const Case cases[] = {
      {"99", [](engine::Settings& s) { s.SetInt("choose_plane", 99); }, 1.5f, 15},
      {"text", [](engine::Settings& s) { s.SetString("choose_plane", "3"); }, 1.5f, 15},
      {"3", [](engine::Settings& s) { s.SetInt("choose_plane", 3); }, 1.2f, 20},
  };
  for (const Case& c : cases) {
    playtest::DropProcessRecords();
    c.store(services.settings());
    engine::LogCapture logs;
    NewGame();
    EXPECT_EQ(arrow->rotationDuration, c.duration) << c.what;
    EXPECT_EQ(arrow->linearVelocity, c.speed) << c.what;
    Frames(3);
    auto* sprite = arrow->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sprite->sprite.rect.width, 60) << c.what << " shows a plane, not the placeholder";
    scene.gameManager->SetGameState(orbit::GameManager::State::Failed);
  }
}

TEST_F(ArrowControllerTest, NothingMovesAtTimeScaleZero) {
  Frames(20);
  Vector2 riding = Pos();
  engine::Time::SetTimeScale(0);
  Frames(50);
  EXPECT_EQ(Pos(), riding);
  engine::Time::SetTimeScale(1);
  Tap();
  Frames(3);
  Vector2 flying = Pos();
  engine::Time::SetTimeScale(0);
  Frames(50);
  EXPECT_EQ(Pos(), flying);
  engine::Time::SetTimeScale(1);
  Frames(1);
  EXPECT_NE(Pos(), flying);
}

TEST_F(ArrowControllerTest, ALandingCountsTheScoreUpToItsHeight) {
  Frames(1);
  CircleController* circle = MainScene::PlaceCircle(h.engine(), scene.circleTemplates[0], 3, 2);
  FlyFrom({3.3f, -1, 0}, {0, 15});
  ASSERT_TRUE(UntilLanded());
  ASSERT_EQ(arrow->circle.Get(), circle);
  int height = static_cast<int>(std::floor(contactPosition.y + MainScene::kOrthographicSize));
  Frames(100);
  EXPECT_EQ(scene.scoreManager->CurrentScore(), height);
  EXPECT_EQ(scene.scoreText->text, std::to_string(height));
}

TEST_F(ArrowControllerTest, ATapOnAButtonNeverLaunches) {
  // A button on the scene's canvas at the bottom left: canvas units 0..200 x 0..200, which
  // on the 720x1280 screen are the same pixels.
  engine::GameObject* canvas = h.engine().Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  engine::GameObject* go = h.engine().CreateGameObject("pause", canvas);
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->SetAnchors({0, 0}, {0, 0});
  rect->pivot = {0, 0};
  rect->sizeDelta = {200, 200};
  go->AddComponent<engine::UiImage>();
  int clicks = 0;
  go->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  Frames(10);
  ASSERT_EQ(arrow->ArrowState(), ArrowState::ON_CIRCLE);
  h.Tap({100, 100});
  Frames(3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(arrow->ArrowState(), ArrowState::ON_CIRCLE);
  // The score on the HUD lets taps through to the play field, once the press is well past.
  h.RunSeconds(orbit::InputManager::kButtonGuardSeconds);
  h.Tap({360, 1280 - 160});
  Frames(1);
  EXPECT_EQ(arrow->ArrowState(), ArrowState::JUMPING);
}

TEST_F(ArrowControllerTest, ALandedCircleFadesAndTheStartCircleNever) {
  Frames(1);
  auto* startImage = scene.startCircle->circleImage.Get();
  Frames(50);
  EXPECT_EQ(startImage->color.a, 1);
  CircleController* circle = MainScene::PlaceCircle(h.engine(), scene.circleTemplates[2], 3, 2);
  FlyFrom({3.3f, -1, 0}, {0, 15});
  ASSERT_TRUE(UntilLanded());
  Frames(static_cast<int>(MainScene::kFadeSeconds / 2 / kStep));
  EXPECT_NEAR(circle->circleImage->color.a, 0.5f, 0.05f);
  // When the fade ends the circle goes, and the plane still on it with it.
  Frames(static_cast<int>(MainScene::kFadeSeconds / 2 / kStep) + 2);
  EXPECT_FALSE(circle->gameObject()->activeSelf());
  EXPECT_EQ(arrow->ArrowState(), ArrowState::DEAD);
  EXPECT_EQ(crashes, 1);
  // A pooled circle put back is whole again and no longer fading.
  circle->Reset();
  Frames(10);
  EXPECT_EQ(circle->circleImage->color.a, 1);
}

// A skin whose image is missing still gets its flight values and shows the placeholder.
class MissingSkinTest : public ArrowControllerTest {
 protected:
  MissingSkinTest() : ArrowControllerTest(Without("hero/ship_3.png")) {}
  ~MissingSkinTest() override {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
  }
  static std::string Folder() {
    return (std::filesystem::temp_directory_path() / ("orbit-assets-" + std::to_string(::getpid()))).string();
  }
  // A copy of the assets without one file.
  static std::string Without(const std::string& relative) {
    namespace fs = std::filesystem;
    fs::remove_all(Folder());
    fs::copy(playtest::AssetsDir(), Folder(), fs::copy_options::recursive);
    fs::remove(fs::path(Folder()) / relative);
    return Folder();
  }
};

TEST_F(MissingSkinTest, PlaceholderAndFlightValues) {
  Frames(1);
  engine::LogCapture logs;
  arrow->ChangeSprite(3);
  EXPECT_EQ(arrow->rotationDuration, 1.2f);
  EXPECT_EQ(arrow->linearVelocity, 20);
  Frames(3);
  auto* sprite = arrow->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(sprite->sprite.rect.width, 64);  // the placeholder
  EXPECT_TRUE(logs.Contains("ship_3")) << logs.Text();
  // The plane still flies and lands.
  EXPECT_EQ(arrow->ArrowState(), ArrowState::ON_CIRCLE);
}

}  // namespace
