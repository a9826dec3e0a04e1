/*
 * Drives the score count-up, the reset at a new game and the record kept at its end, with a
 * GameManager and a ScoreManager on one object. A count adds its first point inside the
 * DisplayScore call and one more on each tick until its target is reached. State changes on the
 * game manager reset the score or store it, so the tests set Playing before a score they want
 * recorded.
 */
#include <gtest/gtest.h>

#include "engine/services/Settings.h"
#include "engine/core/Time.h"
#include "play/GameManager.h"
#include "play/PlayFixture.h"
#include "play/ScoreManager.h"
#include "progress/GameData.h"

using orbit::GameManager;
using orbit::ScoreManager;
using State = orbit::GameManager::State;

namespace {

class ScoreManagerTest : public playtest::PlayTest {
 protected:
  void SetUp() override {
    auto* go = h.engine().CreateGameObject("Managers");
    game = go->AddComponent<GameManager>();
    scores = go->AddComponent<ScoreManager>();
    h.RunFrames(1);
  }
  // Frames of exactly one count-up tick each.
  void Ticks(int n) {
    // The step equals the count-up interval, so a running count gains exactly one point per call.
    for (int i = 0; i < n; ++i) h.Step(ScoreManager::kCountStep);
  }
  GameManager* game = nullptr;
  ScoreManager* scores = nullptr;
};

TEST_F(ScoreManagerTest, TwoOverlappingCountUpsClimbTogetherThenTheHigherGoesOn) {
  scores->SetCurrentScore(5);
  scores->DisplayScore(10);
  scores->DisplayScore(15);
  EXPECT_EQ(scores->CurrentScore(), 7);  // each routine adds its first point at once
  // Both counts add on the first two ticks, 7 to 9 to 11. That is past 10, so only the count to 15
  // goes on, by single points, and then rests there.
  const int expected[] = {9, 11, 12, 13, 14, 15, 15, 15};
  for (int want : expected) {
    Ticks(1);
    EXPECT_EQ(scores->CurrentScore(), want);
  }
}

TEST_F(ScoreManagerTest, ALowerLandingLeavesTheScore) {
  scores->SetCurrentScore(12);
  scores->DisplayScore(8);
  // Setting a lower score directly is ignored as well; only a new game brings the score down.
  scores->SetCurrentScore(3);
  Ticks(3);
  EXPECT_EQ(scores->CurrentScore(), 12);
}

TEST_F(ScoreManagerTest, CountingStandsStillAtTimeScaleZero) {
  scores->DisplayScore(10);
  EXPECT_EQ(scores->CurrentScore(), 1);
  engine::Time::SetTimeScale(0);
  for (int i = 0; i < 30; ++i) h.Step(0.05f);
  EXPECT_EQ(scores->CurrentScore(), 1);
  engine::Time::SetTimeScale(1);
  Ticks(2);
  EXPECT_EQ(scores->CurrentScore(), 3);
}

TEST_F(ScoreManagerTest, ANewGameStartsAtZeroAndARunningCountGoesOnFromThere) {
  game->SetGameState(State::Playing);
  scores->DisplayScore(20);
  Ticks(5);
  ASSERT_EQ(scores->CurrentScore(), 6);
  game->SetGameState(State::Failed);
  game->SetGameState(State::Playing);
  EXPECT_EQ(scores->CurrentScore(), 0);
  Ticks(1);
  EXPECT_EQ(scores->CurrentScore(), 1);
}

TEST_F(ScoreManagerTest, AFinishedGameAddsItsScoreAndKeepsTheBest) {
  services.settings().SetInt("BestScore", 30);
  game->SetGameState(State::Playing);
  scores->SetCurrentScore(25);
  game->SetGameState(State::Failed);
  EXPECT_EQ(scores->BestScore(), 30);
  EXPECT_EQ(orbit::GameData::GetInstance()->GetProgress(), 25);
  game->SetGameState(State::Playing);
  scores->SetCurrentScore(31);
  game->SetGameState(State::Failed);
  EXPECT_EQ(scores->BestScore(), 31);
  EXPECT_EQ(services.settings().GetInt("BestScore", 0), 31);
  // Progress is a running sum, 25 + 31 = 56, while the best score is replaced only by a higher
  // one.
  EXPECT_EQ(orbit::GameData::GetInstance()->GetProgress(), 56);
}

}  // namespace
