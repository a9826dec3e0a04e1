/*
 * Keeps the game state and announces its changes to subscribers, itself among them. Awake
 * subscribes and then has the screens start the first game; when a game fails, the handler reports
 * achievements and schedules the advert request. Pausing works through the time scale and leaves
 * gameState as it is, so a paused game still counts as Playing here.
 */
#include "play/GameManager.h"

#include "play/AdsManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FrameNotes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "play/AchievementIds.h"
#include "play/GameScreens.h"
#include "play/GameStart.h"
#include "play/ScoreManager.h"
#include "vrellib/AnalyticsManager.h"
#include "vrellib/GameCenter.h"
#include "vrellib/Utilities.h"

namespace orbit {

const char* GameManager::StateName(State s) {
  switch (s) {
    case State::MainScreen: return "MainScreen";
    case State::Playing: return "Playing";
    case State::Failed: return "Failed";
    case State::Paused: return "Paused";
  }
  return "?";
}

void GameManager::SetGameState(State v) {
  if (v == gameState) return;
  gameState = v;
  engine::FrameNotes::Add("state", StateName(v));
  // Runs after the new state is stored and before the event goes out, so subscribers already see
  // Playing and draw from the new game's seed.
  if (v == State::Playing) GameStart::Begin();
  if (!gameStateChangeEvent.Empty()) gameStateChangeEvent.Raise(v);
}

void GameManager::Awake() {
  engine::Screen::SetSleepTimeout(-1);
  vrel::AnalyticsManager::GetInstance();
  if (GameManager* self = Instance()) self->gameStateChangeEvent.Add([this](State s) { OnGameStateChanged(s); }, this);
  // Assigned directly, so no event is raised for the starting state. It must come before
  // StartGame, or it would overwrite the Playing set there.
  gameState = State::MainScreen;
  // The screen controller starts the first game, which sets Playing.
  if (GameScreens* ui = GameScreens::Find()) ui->StartGame();
}

void GameManager::OnGameStateChanged(State s) {
  if (s != State::Failed) return;
  vrel::GameCenter* center = vrel::GameCenter::Instance();
  if (center->HasLogin()) {
    int score = 0;
    if (ScoreManager* scores = ScoreManager::Instance()) score = scores->CurrentScore();
    center->ReportProgress(AchievementIds::achievement_welcome, nullptr);
    // The thresholds add up: a score of 120 reports all three achievements, 60 the first two and
    // 10 just the first.
    if (score >= kGreatScore) center->ReportProgress(AchievementIds::achievement_greate, nullptr);
    if (score >= kPerfectScore) center->ReportProgress(AchievementIds::achievement_perfect, nullptr);
  }
  Invoke("ShowAd", kShowAdDelay);
}

void GameManager::ShowAd() {
  if (AdsManager* ads = AdsManager::Instance()) ads->RequestAd();
}

void GameManager::PauseGame() { engine::Time::SetTimeScale(0); }
void GameManager::ResumeGame() { engine::Time::SetTimeScale(1); }

void GameManager::Update() { vrel::Utilities::CheckShowQuit(); }

void GameManager::OnApplicationPause(bool paused) {
  if (!paused || gameState != State::Playing) return;
  GameScreens* ui = GameScreens::Find();
  if (!ui || !ui->PauseScreenClosed()) return;
  // The pause panel takes over from a quit dialog left open; its no puts the time back first.
  vrel::Utilities::CloseQuitDialog();
  PauseGame();
  ui->ShowPauseScreen();
}

// Lets methods be called by name; the strings must stay in step with callers such as the delayed
// ShowAd.
bool GameManager::CallMethod(std::string_view method) {
  if (method == "ShowAd") ShowAd();
  else if (method == "PauseGame") PauseGame();
  else if (method == "ResumeGame") ResumeGame();
  else return false;
  return true;
}

}  // namespace orbit
