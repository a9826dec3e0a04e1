/*
 * Switches the game's screens as play starts, fails and pauses, and animates the result screen.
 * Start subscribes UpdateUI to GameManager's state changes; StartGame and PlayButtonPressed swap
 * the screens and then set Playing. On Failed, UpdateUI stores the statistics and schedules
 * ShowGameFinishedScreen, which in turn starts the ShowCurrentScore routine that counts up the
 * score and then the unlock progress. Screen references may be unset: the SetActive and Show
 * helpers skip those, so a scene with fewer parts still runs.
 */
#include "screens/UIController.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/render/Animator.h"
#include "engine/core/Engine.h"
#include "engine/services/IAnalytics.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGlyphPreparer.h"
#include "engine/ui/UiImage.h"
#include "play/BgController.h"
#include "play/InputManager.h"
#include "play/ScoreManager.h"
#include "play/SoundManager.h"
#include "progress/GameData.h"
#include "screens/ShareText.h"
#include "screens/WorldStanding.h"
#include "vrellib/GameCenter.h"
#include "vrellib/GameIO.h"
#include "vrellib/Helper.h"
#include "vrellib/Utilities.h"

namespace orbit {
namespace {

using State = GameManager::State;

// Seconds between the failure and the result screen, during which the hud stays up.
constexpr float kGameFinishedDelay = 1.5f;
constexpr float kShipButtonGrowSeconds = 0.8f;
constexpr float kCountStepSeconds = 0.05f;
// How long a full progress line stays after a level is gained; kEmptyBarSeconds is the pause at
// zero that follows it.
constexpr float kUnlockHoldSeconds = 0.5f;
constexpr float kEmptyBarSeconds = 1.0f;
// A count-up takes about seven steps whatever its size.
constexpr int kCountSteps = 7;
// The count is started and stopped under this one name, which is how a new game's count finds and
// replaces the old one.
constexpr const char* kCountRoutine = "ShowCurrentScore";

void SetActive(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (engine::GameObject* g = obj.Get()) g->SetActive(on);
}

// For a component the whole object it sits on is switched, not the component alone.
template <class T>
void SetActive(const engine::Ref<T>& c, bool on) {
  if (T* comp = c.Get()) comp->gameObject()->SetActive(on);
}

void Show(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->text = std::move(value);
}

// The beginnings of the lines the screens compose while playing, in both languages.
constexpr const char* kProgressZh = "进度: ";
constexpr const char* kProgressEn = "Progress: ";
constexpr const char* kBestZh = "最好成绩: ";
constexpr const char* kBestEn = "Best: ";
constexpr const char* kRankZh = "排名:";
constexpr const char* kRankEn = "Rank:";
constexpr const char* kCurrentZh = "当前分数: ";
constexpr const char* kCurrentEn = "Current: ";

std::string ProgressLine(int percent) {
  return vrel::Helper::Lanugage(kProgressZh, kProgressEn) + std::to_string(percent) + "%";
}

int CurrentScore() {
  ScoreManager* scores = ScoreManager::Instance();
  return scores ? scores->CurrentScore() : 0;
}

}  // namespace

void UIController::Start() {
  if (GameManager* game = GameManager::Instance())
    game->gameStateChangeEvent.Add(
        [self = Self<UIController>()](State s) {
          if (UIController* ui = self.Get()) ui->UpdateUI(s);
        },
        this);

  // Plane ids are 1-based in child order; a child without a button gets no handler.
  if (engine::RectTransform* planes = plane_contain.Get()) {
    const auto& children = planes->transform().children();
    for (size_t k = 0; k < children.size(); ++k) {
      engine::Transform& child = children[k]->transform();
      if (child.childCount() == 0) continue;
      auto* button = child.GetChild(0)->gameObject()->GetComponent<engine::Button>();
      if (!button) continue;
      // k also counts the children skipped above, so a plane's id stays its position even when an
      // earlier child has no button.
      const int id = static_cast<int>(k) + 1;
      button->onClick.AddListener([self = Self<UIController>(), id] {
        if (UIController* ui = self.Get()) {
          ui->OnChosePlane(id);
          ui->OnCloseSelectScreen();
        }
      });
    }
  }

  // The button shows the stored sound state from the start, not only after a press.
  if (engine::Button* sound = soundButton.Get())
    if (auto* image = sound->GetComponent<engine::UiImage>()) {
      SoundManager* manager = SoundManager::Instance();
      // Without a SoundManager the button shows sound as on.
      const bool on = manager ? manager->SoundEnabled() : true;
      image->sprite = on ? soundEnabledTexture : soundDisabledTexture;
    }

  GetRank();
}

void UIController::Update() {
  InputManager* input = InputManager::Instance();
  // Runs on each touch down, not just the one that starts play. The top buttons hidden here come
  // back in ShowGameFinishedScreen.
  if (input && input->TouchDown()) {
    if (engine::Animator* prompt = tapToBeginAnimatior.Get()) prompt->SetTrigger("HideText");
    SetActive(top_btns, false);
    SetActive(hud_score, true);
  }
  UpdateRank();
}

// Calls a method by its name and returns false for one not listed. UpdateUI's Invoke also gives
// ShowGameFinishedScreen as text, so renaming it means changing both strings.
bool UIController::CallMethod(std::string_view method) {
  if (method == "StartGame") StartGame();
  else if (method == "ShowGameFinishedScreen") ShowGameFinishedScreen();
  else if (method == "ShowMainScreen") ShowMainScreen();
  else if (method == "ShowPauseScreen") ShowPauseScreen();
  else if (method == "ResumeGame") ResumeGame();
  else if (method == "PlayButtonPressed") PlayButtonPressed();
  else if (method == "SoundButtonPressed") SoundButtonPressed();
  else if (method == "OnShare") OnShare();
  else if (method == "OnFaceBook") OnFaceBook();
  else if (method == "OnRank") OnRank();
  else if (method == "OnAchive") OnAchive();
  else if (method == "OnClickRank") OnClickRank();
  else if (method == "CheckPlaneCanUse") CheckPlaneCanUse();
  else if (method == "OnClickSelectNext") OnClickSelectNext();
  else if (method == "OnShowSelectScreen") OnShowSelectScreen();
  else if (method == "OnCloseSelectScreen") OnCloseSelectScreen();
  else if (method == "GetRank") GetRank();
  else if (method == "UpdateRank") UpdateRank();
  else return false;
  return true;
}

void UIController::StartGame() {
  // The login's result is only logged; the game starts whatever the answer is.
  vrel::GameCenter::Instance()->Login([](bool success) {
    engine::Log(std::string("auth:") + (success ? "true" : "false"));
    if (!success) return;
    vrel::GameCenter* center = vrel::GameCenter::Instance();
    engine::Log("id: " + center->UserID() + "  name: " + center->UserName());
  });
  SetActive(mainScreenUI, false);
  SetActive(hud, true);
  SetActive(tapToBeginText, true);
  if (InputManager* input = InputManager::Instance()) input->PromptShown();
  SetActive(level, true);
  // Set last, so that listeners to the state change find the screens already switched.
  if (GameManager* game = GameManager::Instance()) game->SetGameState(State::Playing);
}

// Differs from StartGame in three ways: there is no login, the background goes back to its start,
// and the score is visible at once instead of after the first touch.
void UIController::PlayButtonPressed() {
  // A scene without the background (the screens' own tests) has no instance.
  if (BgController* bg = BgController::Instance.Get()) bg->ResetBgPos();
  SetActive(mainScreenUI, false);
  SetActive(hud, true);
  // The score shows under the prompt, as in the first game.
  SetActive(hud_score, true);
  SetActive(tapToBeginText, true);
  if (InputManager* input = InputManager::Instance()) input->PromptShown();
  SetActive(level, true);
  if (GameManager* game = GameManager::Instance()) game->SetGameState(State::Playing);
}

// Hands over the fixed characters of lines whose text is first set during play. A prefix or notice
// changed in this file's lines has to reach this list too, which is why both use the same
// constants.
void UIController::PrepareComposedLines(engine::TextGlyphPreparer& preparer) const {
  using vrel::Helper;
  preparer.AlsoFor(currentProgressText, Helper::Lanugage(kProgressZh, kProgressEn) + "%");
  preparer.AlsoFor(bestScoreText, Helper::Lanugage(kBestZh, kBestEn));
  preparer.AlsoFor(curentRankText, Helper::Lanugage(kRankZh, kRankEn));
  preparer.AlsoFor(worldRankText, WorldStanding::LineGlyphs());
  preparer.AlsoFor(currentScoreText, Helper::Lanugage(kCurrentZh, kCurrentEn));
  // Both notices are joined, since either may come up when a level is gained.
  preparer.AlsoFor(unlock_info_text, UnlockNotice(true) + UnlockNotice(false));
}

void UIController::UpdateUI(GameManager::State gameState) {
  engine::Log(std::string("gameState:") + GameManager::StateName(gameState));
  switch (gameState) {
    case State::Failed: {
      vrel::GameIO::SetInt("die_times", vrel::GameIO::GetInt("die_times", 0) + 1);
      // A smaller rank is better, and an equal one just rewrites the same value. With nothing
      // stored the limit is 100, so a first rank of 40 is kept and one of 120 is not.
      if (now_rank <= vrel::GameIO::GetInt("best_rank", 100)) vrel::GameIO::SetInt("best_rank", now_rank);
      vrel::GameIO::SaveInBackground();
      // Shrunk to nothing now, so that ShowGameFinishedScreen can grow it from zero.
      if (engine::Button* ship = ship_btn.Get()) ship->transform().SetLocalScale({0, 0, 0});
      Invoke("ShowGameFinishedScreen", kGameFinishedDelay);
      break;
    }
    case State::Playing: GetRank(); break;
    case State::MainScreen: ShowMainScreen(); break;
    // The state alone opens no panel; ShowPauseScreen does that when it is called.
    case State::Paused: break;
  }
}

void UIController::ShowMainScreen() {
  SetActive(hud, false);
  SetActive(tapToBeginText, false);
  SetActive(replayButton, false);
  SetActive(score, false);
  SetActive(playButton, true);
  if (engine::Animator* anim = mainScreenAnimator.Get()) anim->SetTrigger("MainScreen");
}

void UIController::ShowGameFinishedScreen() {
  SetActive(mainScreenUI, true);
  SetActive(hud, false);
  SetActive(tapToBeginText, false);
  SetActive(replayButton, true);
  SetActive(playButton, false);
  SetActive(score, true);
  if (engine::Animator* anim = mainScreenAnimator.Get()) anim->SetTrigger("GameFinished");
  SetActive(top_btns, true);
  if (engine::Button* ship = ship_btn.Get()) engine::Tweens::Scale(ship->gameObject(), 1.f, kShipButtonGrowSeconds);
  SetActive(level, false);

  ScoreManager* scores = ScoreManager::Instance();
  const int best = scores ? scores->BestScore() : 0;
  if (scores && scores->NewBestScore())
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBestScore();
  Show(bestScoreText, vrel::Helper::Lanugage(kBestZh, kBestEn) + std::to_string(best));
  // The text is written only when the line will be shown; otherwise the old rank stays in it,
  // hidden by the next call.
  if (can_show_rank) Show(curentRankText, vrel::Helper::Lanugage(kRankZh, kRankEn) + std::to_string(now_rank));
  SetActive(curentRankText, can_show_rank);
  // The last game's standing is not this one's: hidden until the server tells the new one.
  SetActive(worldRankText, false);
  // RankController reads this same value, so a rank panel opened before the new answer has no page
  // button.
  WorldStanding::Latest().reset();

  if (engine::Button* rank = rank_btn.Get()) rank->transform().SetLocalScale({0, 0, 0});
  RefreshRank(CurrentScore());

  // A new count replaces one still running from the game before, so the two never
  // write the same lines in turn.
  StopCoroutine(kCountRoutine);
  StartCoroutine(kCountRoutine, ShowCurrentScore(CurrentScore()));
}

// Plays in order, one short wait per step: the score from 0 to points, one fill of the progress
// line for each level gained, then the progress left over. StopCoroutine may end it at a wait, so
// the stored progress is only read here and not changed.
engine::Routine UIController::ShowCurrentScore(int points) {
  if (vrel::Helper::IsMobile())
    if (engine::IAnalytics* analytics = engine::Services::Current().analytics)
      analytics->LogEvent(engine::IAnalytics::kEventPostScore,
                          {{std::string(engine::IAnalytics::kParameterScore), std::int64_t{points}}});

  const std::string prefix = vrel::Helper::Lanugage(kCurrentZh, kCurrentEn);
  // 100 points give a step of 14, showing 0, 14 and so on to 98. Under 7 points the division gives
  // 0, and the floor of 1 keeps the loop from running for ever.
  const int scoreStep = std::max(1, points / kCountSteps);
  for (int c = 0; c <= points; c += scoreStep) {
    Show(currentScoreText, prefix + std::to_string(c));
    co_await engine::WaitForSeconds{kCountStepSeconds};
  }
  // The steps may stop short of the total, as 98 does for 100, so the exact score is written last.
  Show(currentScoreText, prefix + std::to_string(points));

  GameData* data = GameData::GetInstance();
  const int progress = data->GetProgress();
  // The progress before this game's gain, from which the line starts moving.
  const int before = progress - data->GetDeltaProgress();
  const int last = GameData::UnlockLevel(before);
  // One game can gain more than one level; the loop below then fills the line once for each.
  const int gained = GameData::UnlockLevel(progress) - last;
  engine::Log(std::string("flag:") + (gained > 0 ? "true" : "false"));

  const int target = progress % GameData::PER_LEVEL;
  const int targetStep = std::max(1, target / kCountSteps);
  // Supposing PER_LEVEL is 100, going from 80 to 130 with one level gained shows 80, 94 and 100,
  // holds, drops to 0, holds again, then climbs by 4 to 28 and ends on 30.
  if (gained > 0) {
    const int fillStep = std::max(1, GameData::PER_LEVEL / kCountSteps);
    for (int i = 1; i <= gained; ++i) {
      // The first fill starts where the last game left off, later ones from empty.
      for (int v = i == 1 ? before % GameData::PER_LEVEL : 0; v <= GameData::PER_LEVEL; v += fillStep) {
        engine::Log("last_target:" + std::to_string(v));
        Show(currentProgressText, ProgressLine(v));
        co_await engine::WaitForSeconds{kCountStepSeconds};
      }
      Show(currentProgressText, ProgressLine(GameData::PER_LEVEL));
      const int reached = last + i;
      // Levels up to kLastPlaneLevel pass 0 and those above it, up to kLastNoticeLevel, pass 1.
      // Beyond that the line still fills but no notice appears.
      if (reached <= GameData::kLastNoticeLevel) ShowUnlockInfo(reached > GameData::kLastPlaneLevel ? 1 : 0);
      co_await engine::WaitForSeconds{kUnlockHoldSeconds};
      Show(currentProgressText, ProgressLine(0));
      co_await engine::WaitForSeconds{kEmptyBarSeconds};
    }
    engine::Log("progress:" + std::to_string(target));
    for (int v = 0; v < target; v += targetStep) {
      Show(currentProgressText, ProgressLine(v));
      co_await engine::WaitForSeconds{kCountStepSeconds};
    }
  } else {
    // No level was gained, so the line moves straight from the old remainder to the new one. With
    // no gain at all the loop is skipped.
    for (int v = before % GameData::PER_LEVEL; v < target; v += targetStep) {
      Show(currentProgressText, ProgressLine(v));
      co_await engine::WaitForSeconds{kCountStepSeconds};
    }
  }
  // Both branches stop below the target and rely on this line for the exact value, including a
  // target of 0.
  Show(currentProgressText, ProgressLine(target));
}

// False when the scene has no pause panel, so a missing panel does not count as closed.
bool UIController::PauseScreenClosed() const {
  engine::GameObject* panel = pausedScreen.Get();
  return panel && !panel->activeSelf();
}

// Changes the screens only, as ResumeGame does; neither sets GameManager's state.
void UIController::ShowPauseScreen() {
  SetActive(mainScreenUI, false);
  SetActive(hud, false);
  SetActive(pausedScreen, true);
}

void UIController::ResumeGame() {
  SetActive(mainScreenUI, false);
  SetActive(hud, true);
  SetActive(pausedScreen, false);
}

void UIController::SoundButtonPressed() {
  SoundManager* sound = SoundManager::Instance();
  if (!sound) return;
  sound->EnableDisableSound([self = Self<UIController>()](bool isEnabled) {
    UIController* ui = self.Get();
    engine::Button* button = ui ? ui->soundButton.Get() : nullptr;
    auto* image = button ? button->GetComponent<engine::UiImage>() : nullptr;
    // A found image implies that ui is still there, so no second test is needed.
    if (image) image->sprite = isEnabled ? ui->soundEnabledTexture : ui->soundDisabledTexture;
  });
}

void UIController::OnShare() {
  // The score and rank are read when the screenshot's path arrives, not at the press. The rank is
  // taken as the hud shows it, or left empty without that text.
  StartCoroutine(vrel::Utilities::ShareScreenshot([self = Self<UIController>()](const std::string& path) {
    UIController* ui = self.Get();
    engine::Text* rank = ui ? ui->hud_rank_info.Get() : nullptr;
    const std::string body = ShareText::Body(CurrentScore(), rank ? rank->text : std::string());
    vrel::Utilities::Share(path, std::string(), ShareText::Subject(), body);
  }));
}

void UIController::OnFaceBook() { vrel::Utilities::OpenSocialPage(); }

void UIController::OnRank() {}

// The panel does its work in its enable hook.
void UIController::OnAchive() { SetActive(AcheScreen, true); }

void UIController::OnClickRank() {
  // Counts presses, including one made while the panel is already open.
  ++rank_opens;
  SetActive(RankScreen, true);
}

}  // namespace orbit
