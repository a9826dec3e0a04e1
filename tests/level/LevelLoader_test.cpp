#include "level/LevelLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "level/LevelPieceController.h"
#include "level/SideWalls.h"
#include "level/StreamingFixture.h"
#include "play/ArrowController.h"
#include "play/CameraController.h"
#include "play/CircleController.h"
#include "play/GameManager.h"
#include "play/SpikeController.h"
#include "play/TriggerDetector.h"

using orbit::ArrowController;
using orbit::GameManager;
using orbit::LevelLoader;
using orbit::LevelPieceController;
using orbit::LevelPieceModel;
using orbit::MainScene;

namespace {

constexpr float kStep = 0.02f;  // one physics step a frame

class LevelLoaderTest : public streamtest::StreamingTest {
 protected:
  void SetUp() override {
    StreamingTest::SetUp();
    // The tests move the camera themselves, and leave the plane behind out of view.
    scene.cameraController->SetEnabled(false);
    scene.arrow->fieldHalfWidth = 0;
  }
  void Frames(int n) { h.RunFrames(n, kStep); }
  // Glides the camera to y a quarter unit a frame, so the bodies riding on it meet what they pass.
  void MoveCameraTo(float y) {
    engine::Transform& cam = scene.camera->transform();
    for (int i = 0; i < 4000 && cam.position().y != y; ++i) {
      float c = cam.position().y;
      float next = y > c ? std::min(y, c + 0.25f) : std::max(y, c - 0.25f);
      cam.SetPosition({0, next, cam.position().z});
      Frames(1);
    }
  }
  // The camera height at which the piece killer reaches a piece's top border.
  float KillerAt(const LevelPieceController* p) const { return p->TopBorderY() + MainScene::kKillerOffset; }
  // The plane off the field: flying with no collider, at the given vertical speed.
  void Fly(float vy) {
    ArrowController* arrow = scene.arrow;
    arrow->col2D->SetEnabled(false);
    arrow->SetArrowState(ArrowController::State::JUMPING);
    arrow->rb->SetVelocity({0, vy});
  }
  // Takes away the lowest live piece with the camera, and tells where it stood. The camera
  // stops with the world's bottom just above the next piece's top, the killer still below it.
  std::pair<int, float> ClimbPastLowest() {
    LevelPieceController* lowest = Piece(0);
    std::pair<int, float> taken{lowest->levelPieceIndex(), OriginY(lowest)};
    MoveCameraTo(KillerAt(lowest) + 0.5f);
    MoveCameraTo(std::max(scene.camera->transform().position().y, AboveTop(Piece(0))));
    return taken;
  }
  float AboveTop(const LevelPieceController* p) const { return p->TopBorderY() + MainScene::kBorderOffset + 1; }
  // Down until the world's bottom is a unit under the piece's top.
  void FallPast(const LevelPieceController* p) { MoveCameraTo(p->TopBorderY() + MainScene::kBorderOffset - 1); }
};

TEST_F(LevelLoaderTest, AFreshLayoutHasThreePiecesTheirPartsAndTheTriggerBodiesInPlace) {
  ASSERT_TRUE(level->running());
  ASSERT_EQ(level->loadedLevelPieces.size(), 3u);
  EXPECT_EQ(PiecesOut(), 3);
  EXPECT_FLOAT_EQ(OriginY(Piece(0)), 0);
  for (size_t k = 1; k < 3; ++k) EXPECT_NEAR(OriginY(Piece(k)), Piece(k - 1)->TopBorderY() + 2, 1e-5) << k;
  EXPECT_NEAR(level->bottomPieceTop->transform().position().y, Piece(0)->TopBorderY(), 1e-5);
  EXPECT_NEAR(level->topPieceBottom->transform().position().y, BottomY(Piece(2)), 1e-5);
  // Only the records laid out are live; the rest wait.
  for (size_t i = 0; i < level->levelPieceModels.size(); ++i) EXPECT_EQ(level->levelPieceModels[i]->isEnabled, i < 3) << i;

  for (size_t k = 0; k < 3; ++k) {
    const LevelPieceController* piece = Piece(k);
    const LevelPieceModel& record = *piece->levelPieceModel;
    EXPECT_EQ(piece->levelPieceModel, level->levelPieceModels[k]);
    EXPECT_NEAR(piece->topBorder->transform().localPosition().y, record.topBorderY, 1e-6);
    EXPECT_NEAR(piece->bottomBorder->transform().localPosition().y, record.bottomBorderY, 1e-6);
    ASSERT_EQ(piece->circles.size(), record.circles.size());
    for (size_t i = 0; i < record.circles.size(); ++i) {
      const orbit::CircleController* c = piece->circles[i].Get();
      EXPECT_EQ(c->transform().parent(), &piece->transform());
      EXPECT_EQ(c->transform().localPosition(), engine::Vector3(record.circles[i].position));
      // The template of the record's kind, told by its sprite.
      std::string sprite = "circle" + std::to_string(static_cast<int>(record.circles[i].circleType) + 1);
      EXPECT_EQ(c->circleImage->sprite.name, sprite);
      EXPECT_TRUE(c->gameObject()->activeInHierarchy());
    }
    ASSERT_EQ(piece->spikes.size(), record.spikes.size());
    for (size_t i = 0; i < record.spikes.size(); ++i) {
      const orbit::SpikeController* s = piece->spikes[i].Get();
      float scale = record.spikes[i].scale;
      EXPECT_EQ(s->transform().localScale(), engine::Vector3(scale, scale, 1));
      EXPECT_EQ(s->isClockWise, scale < 0);
      EXPECT_NEAR(s->spikeShadowSprite->transform().localPosition().x, 0.04f / scale, 1e-5);
    }
    // The walls run from the top border below (2 under the origin) to this piece's top.
    const engine::BoxCollider2D* wall = piece->sideWalls->left.Get();
    engine::Rect span = wall->Bounds();
    EXPECT_NEAR(span.y, OriginY(piece) - 2, 1e-4);
    EXPECT_NEAR(span.y + span.height, piece->TopBorderY(), 1e-4);
  }

  // The world's top above the view, its bottom and the killer below it, all riding the camera.
  float view = scene.camera->transform().position().y;
  EXPECT_GE(scene.worldTop->transform().position().y - 0.5f, view + MainScene::kOrthographicSize);
  EXPECT_LE(scene.worldBottom->transform().position().y + 0.5f, view - MainScene::kOrthographicSize);
  EXPECT_LT(scene.pieceKiller->transform().position().y, scene.worldBottom->transform().position().y);
  for (engine::GameObject* body : {scene.worldTop, scene.worldBottom, scene.pieceKiller}) {
    EXPECT_EQ(body->transform().parent(), &scene.camera->transform()) << body->name();
    EXPECT_NE(body->GetComponent<engine::Rigidbody2D>(), nullptr) << body->name();
  }
  EXPECT_EQ(scene.pieceKiller->tag(), "LevelPieceKiller");
}

struct GapCase {
  float bottomBorderY;
  float gap;  // from the top border below to this piece's bottom border
};

TEST_F(LevelLoaderTest, APieceStartsBottomBorderYPlusTwoAboveTheTopBorderBelow) {
  const GapCase cases[] = {{-2, 0}, {-1, 1}, {0.5f, 2.5f}, {-3, -1}};
  for (const GapCase& c : cases) {
    level->ClearLevel();
    auto below = std::make_shared<LevelPieceModel>();
    below->topBorderY = 5;
    auto above = std::make_shared<LevelPieceModel>();
    above->bottomBorderY = c.bottomBorderY;
    above->topBorderY = 6;
    above->levelPieceIndex = 1;
    level->levelPieceModels = {below, above};
    level->loadedLevelPieces.clear();
    level->isInitialized = false;
    const int positions[] = {0, 1};
    level->LoadLevelPieces(positions, false);
    level->isInitialized = true;
    ASSERT_EQ(level->loadedLevelPieces.size(), 2u);
    EXPECT_NEAR(BottomY(Piece(1)) - Piece(0)->TopBorderY(), c.gap, 1e-5) << "bottomBorderY " << c.bottomBorderY;
  }
}

TEST_F(LevelLoaderTest, AtTheEndOfTheListTheRecordsAreShuffledAgainAndTheColumnGoesOn) {
  auto& records = level->levelPieceModels;
  const size_t n = records.size();
  // After the fresh layout, positions 3 .. N-1 follow in turn.
  for (size_t position = 3; position < n; ++position) {
    std::shared_ptr<LevelPieceModel> expected = records[position];
    level->LoadNextLevelPiece();
    EXPECT_EQ(level->loadedLevelPieces.back()->levelPieceModel, expected) << position;
  }
  EXPECT_EQ(level->GetLastLevelPieceIndex(), static_cast<int>(n) - 1);
  std::vector<std::shared_ptr<LevelPieceModel>> before = records;
  level->LoadNextLevelPiece();
  // Shuffled again (this seed reorders), laid out from position 0: every record still there once.
  EXPECT_NE(records, before);
  EXPECT_TRUE(std::is_permutation(records.begin(), records.end(), before.begin()));
  EXPECT_EQ(level->loadedLevelPieces.back()->levelPieceModel, records[0]);
  // Then one past the highest live position, which may be the last again.
  for (int i = 0; i < 4; ++i) {
    int next = level->GetLastLevelPieceIndex() + 1;
    before = records;
    level->LoadNextLevelPiece();
    if (next < static_cast<int>(n)) {
      EXPECT_EQ(records, before);
      EXPECT_EQ(level->loadedLevelPieces.back()->levelPieceModel, records[static_cast<size_t>(next)]);
    } else {
      EXPECT_EQ(level->loadedLevelPieces.back()->levelPieceModel, records[0]);
    }
  }
}

TEST_F(LevelLoaderTest, TheWorldsTopLaysOutAPieceWhenItReachesTheHighestPiecesBottom) {
  float bottom = BottomY(Piece(2));
  // Just short of it nothing happens; reaching it adds one piece on top.
  MoveCameraTo(bottom - MainScene::kBorderOffset - 1.0f);
  EXPECT_EQ(level->loadedLevelPieces.size(), 3u);
  MoveCameraTo(bottom - MainScene::kBorderOffset);
  ASSERT_EQ(level->loadedLevelPieces.size(), 4u);
  EXPECT_NEAR(OriginY(Piece(3)), Piece(2)->TopBorderY() + 2, 1e-5);
  EXPECT_NEAR(level->topPieceBottom->transform().position().y, BottomY(Piece(3)), 1e-5);
}

TEST_F(LevelLoaderTest, PiecesTakenAwayComeBackUnderAFallingPlaneLastFirstAtTheirHeights) {
  auto a = ClimbPastLowest();
  auto b = ClimbPastLowest();
  ASSERT_EQ(level->recycledLevelPieces.size(), 2u);
  EXPECT_EQ(level->recycledLevelPieces[0], a);
  EXPECT_EQ(level->recycledLevelPieces[1], b);
  EXPECT_NEAR(level->bottomPieceTop->transform().position().y, Piece(0)->TopBorderY(), 1e-5);
  const LevelPieceController* lowestLeft = Piece(0);

  Fly(-1);
  // The world's bottom comes down onto the lowest piece's top: B comes back where it was.
  FallPast(lowestLeft);
  ASSERT_EQ(level->recycledLevelPieces.size(), 1u);
  EXPECT_EQ(Piece(0)->levelPieceIndex(), b.first);
  EXPECT_FLOAT_EQ(OriginY(Piece(0)), b.second);
  EXPECT_EQ(Piece(1), lowestLeft);
  // Laid out afresh from its record.
  const LevelPieceModel& record = *Piece(0)->levelPieceModel;
  ASSERT_EQ(Piece(0)->circles.size(), record.circles.size());
  for (size_t i = 0; i < record.circles.size(); ++i) {
    EXPECT_TRUE(Piece(0)->circles[i]->gameObject()->activeInHierarchy());
    EXPECT_EQ(Piece(0)->circles[i]->transform().localPosition(), engine::Vector3(record.circles[i].position));
  }
  EXPECT_EQ(Piece(0)->spikes.size(), record.spikes.size());
  // Further down, A.
  FallPast(Piece(0));
  ASSERT_TRUE(level->recycledLevelPieces.empty());
  EXPECT_EQ(Piece(0)->levelPieceIndex(), a.first);
  EXPECT_FLOAT_EQ(OriginY(Piece(0)), a.second);
  // The killer came down past the pieces' tops on the way and took none of them.
  EXPECT_EQ(Piece(1)->levelPieceIndex(), b.first);
}

struct PlaneCase {
  const char* name;
  bool riding;
  float vy;
  bool bringsBack;
};

void PrintTo(const PlaneCase& c, std::ostream* os) { *os << c.name; }

class BottomBodyTest : public LevelLoaderTest, public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(BottomBodyTest, BringsAPieceBackOnlyUnderAFallingPlane) {
  const PlaneCase& c = GetParam();
  ClimbPastLowest();
  ASSERT_EQ(level->recycledLevelPieces.size(), 1u);
  size_t live = level->loadedLevelPieces.size();
  Fly(c.vy);
  if (c.riding) {
    scene.arrow->circle = scene.startCircle->Self<orbit::CircleController>();
    scene.arrow->SetArrowState(ArrowController::State::ON_CIRCLE);
  }
  FallPast(Piece(0));
  EXPECT_EQ(level->recycledLevelPieces.empty(), c.bringsBack);
  EXPECT_EQ(level->loadedLevelPieces.size(), live + (c.bringsBack ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Planes, BottomBodyTest,
                         ::testing::Values(PlaneCase{"falling", false, -3, true}, PlaneCase{"rising", false, 3, false},
                                           PlaneCase{"level", false, 0, false}, PlaneCase{"orbiting", true, -3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The game's own course: the camera stops just after the killer took the lowest piece, so
// the world's bottom is already under the bar on the next piece's top (pieces are taller
// than the two units between the world's bottom and the killer), or it passes under the bar
// while the plane rides. A fall must still bring the piece back before its walls are missed.
struct StopCase {
  const char* name;
  bool ridingWhileTheCameraComesDown;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class FallAfterTakingTest : public LevelLoaderTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(FallAfterTakingTest, TheWallsUnderAFallingPlaneAreThere) {
  LevelPieceController* lowest = Piece(0);
  std::pair<int, float> taken{lowest->levelPieceIndex(), OriginY(lowest)};
  float takenTop = lowest->TopBorderY();
  MoveCameraTo(KillerAt(lowest) + 0.5f);
  ASSERT_EQ(level->recycledLevelPieces.size(), 1u);
  ASSERT_LT(scene.worldBottom->transform().position().y, Piece(0)->TopBorderY());
  if (GetParam().ridingWhileTheCameraComesDown) {
    scene.arrow->circle = scene.startCircle->Self<orbit::CircleController>();
    scene.arrow->SetArrowState(ArrowController::State::ON_CIRCLE);
    MoveCameraTo(takenTop + MainScene::kBorderOffset - 1);
    EXPECT_EQ(level->recycledLevelPieces.size(), 1u) << "back under a riding plane";
    scene.arrow->circle.Reset();
  }
  Fly(-5);
  // Down until the world's bottom is a unit under the taken piece's top (where a riding
  // plane left the camera), and one frame of the fall.
  MoveCameraTo(takenTop + MainScene::kBorderOffset - 1);
  Frames(1);
  ASSERT_TRUE(level->recycledLevelPieces.empty());
  EXPECT_EQ(Piece(0)->levelPieceIndex(), taken.first);
  EXPECT_FLOAT_EQ(OriginY(Piece(0)), taken.second);
  // The walls reach down past the world's bottom.
  EXPECT_LT(Piece(0)->sideWalls->left->Bounds().y, scene.worldBottom->transform().position().y);
}

INSTANTIATE_TEST_SUITE_P(Stops, FallAfterTakingTest,
                         ::testing::Values(StopCase{"rightAfterTheKiller", false},
                                           StopCase{"cameraCameDownUnderARidingPlane", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelLoaderTest, TheKillerComingDownOntoATopBorderTakesNothing) {
  // The camera starts above the lowest piece's top and the killer meets it on the way down.
  float top = Piece(0)->TopBorderY();
  level->bottomPieceTop->SetEnabled(false);  // no piece comes back; only the killer is watched
  scene.camera->transform().SetPosition({0, top + MainScene::kKillerOffset + 3, -10});
  Frames(2);
  size_t live = level->loadedLevelPieces.size();
  MoveCameraTo(top + MainScene::kKillerOffset - 1);
  EXPECT_EQ(level->loadedLevelPieces.size(), live);
  EXPECT_TRUE(level->recycledLevelPieces.empty());
}

TEST_F(LevelLoaderTest, TheLevelClearsOneAndAHalfSecondsAfterAFailAndAReplayStartsAfresh) {
  ClimbPastLowest();
  ASSERT_EQ(level->recycledLevelPieces.size(), 1u);
  GameManager* game = scene.gameManager;
  game->SetGameState(GameManager::State::Failed);
  h.RunSeconds(1.4f, kStep);
  EXPECT_GT(PiecesOut(), 0);
  h.RunSeconds(0.2f, kStep);
  EXPECT_EQ(PiecesOut(), 0);
  for (const orbit::CircleController* t : scene.circleTemplates) EXPECT_EQ(level->pool().InUseCount(t->gameObject()), 0);
  EXPECT_EQ(level->pool().InUseCount(scene.spikeTemplate->gameObject()), 0);

  game->SetGameState(GameManager::State::Playing);
  EXPECT_EQ(PiecesOut(), 3);
  EXPECT_TRUE(level->recycledLevelPieces.empty());
  EXPECT_FLOAT_EQ(OriginY(Piece(0)), 0);
  // Falling below the new layout brings nothing back.
  level->LoadPreviousLevelPiece();
  EXPECT_EQ(level->loadedLevelPieces.size(), 3u);
}

TEST_F(LevelLoaderTest, AReplaySoonerThanTheClearingLeavesOnlyTheNewLayout) {
  GameManager* game = scene.gameManager;
  game->SetGameState(GameManager::State::Failed);
  h.RunSeconds(0.5f, kStep);
  game->SetGameState(GameManager::State::Playing);
  EXPECT_EQ(PiecesOut(), 3);
  // The clearing that was due does not come later and take the new pieces.
  h.RunSeconds(2, kStep);
  EXPECT_EQ(PiecesOut(), 3);
  EXPECT_EQ(level->loadedLevelPieces.size(), 3u);
}

struct BadFile {
  const char* name;
  std::optional<std::string> text;
  const char* fault;
};

void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

std::string WithoutFirstTopBorder() {
  auto json = nlohmann::json::parse(streamtest::LevelText(streamtest::FivePieces()));
  json["LevelPieces"][1].erase("TopBorder");
  return json.dump();
}

std::string WithTopBorder(float top) {
  auto pieces = streamtest::FivePieces();
  pieces[3].top = top;
  return streamtest::LevelText(pieces);
}

std::string WithCircleType(const char* type) {
  auto pieces = streamtest::FivePieces();
  pieces[2].circles[1].type = type;
  return streamtest::LevelText(pieces);
}

class BadLevelFileTest : public ::testing::WithParamInterface<BadFile>, public streamtest::StreamingTest {
 protected:
  BadLevelFileTest() : StreamingTest(GetParam().text) {}
  void SetUp() override {
    log = std::make_unique<engine::LogCapture>();
    StreamingTest::SetUp();
  }
  std::unique_ptr<engine::LogCapture> log;
};

TEST_P(BadLevelFileTest, OneLineNamesTheFileAndTheFaultAndTheGameRunsWithoutALevel) {
  std::vector<std::string> lines;
  std::string text = log->Text();
  for (size_t at = 0, end = 0; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    if (line.rfind("level", 0) == 0) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 1u) << text;
  EXPECT_NE(lines[0].find(levelFolder.path() + "/level.json"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(GetParam().fault), std::string::npos) << lines[0];
  EXPECT_FALSE(level->running());
  EXPECT_TRUE(level->loadedLevelPieces.empty());
  EXPECT_EQ(PiecesOut(), 0);

  // The plane still lands on the start circle; games still end and start, with no level.
  h.RunFrames(10, kStep);
  EXPECT_EQ(scene.arrow->circle.Get(), scene.startCircle);
  scene.gameManager->SetGameState(GameManager::State::Failed);
  h.RunSeconds(2, kStep);
  scene.gameManager->SetGameState(GameManager::State::Playing);
  h.RunFrames(10, kStep);
  EXPECT_EQ(PiecesOut(), 0);
  EXPECT_TRUE(level->loadedLevelPieces.empty());
  EXPECT_EQ(scene.gameManager->GameState(), GameManager::State::Playing);
  EXPECT_FALSE(log->Contains("bad collider")) << log->Text();
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadLevelFileTest,
    ::testing::Values(BadFile{"Missing", std::nullopt, "missing"}, BadFile{"NotJson", "{ \"LevelPieces\": [", "not JSON"},
                      BadFile{"MissingKey", WithoutFirstTopBorder(), "piece 1: missing key \"TopBorder\""},
                      BadFile{"TwoPieces",
                              streamtest::LevelText({streamtest::FivePieces()[0], streamtest::FivePieces()[1]}),
                              "2 pieces"},
                      BadFile{"UnknownType", WithCircleType("CIRCLE_9"), "unknown circle type \"CIRCLE_9\""},
                      BadFile{"TopFarOff", WithTopBorder(3e38f), "piece 3: \"TopBorder\" 3e+38 is out of range"},
                      BadFile{"Inverted", WithTopBorder(-3), "piece 3: \"BottomBorder\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
