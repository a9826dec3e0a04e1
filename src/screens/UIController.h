#pragma once
// Owns the screens of the main scene: menu and game-over panel, HUD, pause panel, the
// plane and effect selection and the revive offer, following the game state.
// Its operations live in several files, one per screen:
//   UIController.cpp             screen flow, HUD, game-over count-up, buttons
//   UIControllerSelect.cpp       plane and effect selection, unlock message
//   UIControllerReviveOffer.cpp  the revive offer and its count-down
//   UIControllerRank.cpp         rank queries and the live rank badge
#include <functional>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/gfx/Sprite.h"
#include "play/GameManager.h"
#include "vrellib/Singleton.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace orbit {

class UIController : public vrel::Singleton<UIController> {
  ENGINE_COMPONENT(UIController)
 public:
  using Action = std::function<void()>;
  // The mark on the plane button and the effect tile in force.
  static constexpr const char* kCheckmarkName = "Checkmark";

  // Editor-set references, in declared order.
  engine::Ref<engine::Animator> mainScreenAnimator;
  engine::Ref<engine::Animator> tapToBeginAnimatior;
  engine::Ref<engine::GameObject> mainScreenUI;
  engine::Ref<engine::GameObject> selectScreenUI;
  engine::Ref<engine::GameObject> hud;
  engine::Ref<engine::GameObject> pausedScreen;
  engine::Ref<engine::GameObject> tapToBeginText;
  engine::Ref<engine::GameObject> replayButton;
  engine::Ref<engine::GameObject> playButton;
  engine::Ref<engine::GameObject> score;
  engine::Ref<engine::Text> bestScoreText;
  engine::Ref<engine::Text> currentScoreText;
  engine::Ref<engine::Text> currentProgressText;
  engine::Ref<engine::Text> curentRankText;
  engine::Ref<engine::Text> unlock_info_text;
  engine::Ref<engine::GameObject> level;
  engine::Ref<engine::Button> soundButton;
  engine::Ref<engine::RectTransform> plane_contain;
  engine::Ref<engine::RectTransform> top_btns;
  engine::Ref<engine::RectTransform> hud_score;
  engine::Ref<engine::Text> hud_rank_info;
  engine::Sprite soundEnabledTexture;
  engine::Sprite soundDisabledTexture;
  engine::Ref<engine::RectTransform> select_plane_contain;
  engine::Ref<engine::RectTransform> select_effect_contain;
  engine::Ref<engine::Button> select_next_btn;
  engine::Ref<engine::GameObject> RankScreen;
  engine::Ref<engine::GameObject> AcheScreen;
  engine::Ref<engine::Button> rank_btn;
  engine::Ref<engine::Button> ship_btn;
  engine::Ref<engine::GameObject> AdsScreen;
  bool can_show_rank = false;
  int now_rank = 100;

  // Screen flow (UIController.cpp).
  void StartGame();
  void UpdateUI(GameManager::State gameState);
  void ShowMainScreen();
  void ShowGameFinishedScreen();
  void ShowPauseScreen();
  void ResumeGame();
  engine::Routine ShowCurrentScore(int score);
  void PlayButtonPressed();
  void SoundButtonPressed();
  void OnShare();
  void OnFaceBook();
  void OnRank();
  void OnAchive();
  void OnClickRank();

  // Selection (UIControllerSelect.cpp).
  void OnChosePlane(int id);
  void CheckPlaneCanUse();
  void OnClickChangeEffect(int id);
  void OnClickSelectNext();
  void OnShowSelectScreen();
  void OnCloseSelectScreen();
  void ShowUnlockInfo(int type_id);
  // Marks the chosen plane and the effect in force.
  void MarkChoices();

  // Revive offer (UIControllerReviveOffer.cpp).
  void TootleAdsScreen(bool flag, Action watch_ads_call, Action no_call);
  engine::Routine CountDown(Action callback);

  // Rank (UIControllerRank.cpp).
  void GetRank();
  void UpdateRank();

  void Start() override;
  void Update() override;
  bool CallMethod(std::string_view method) override;

 private:
  // The revive offer's record of one call of TootleAdsScreen.
  struct ReviveOffer {
    engine::Ref<engine::Button> watchButton;
    Action watch_ads_call;
    Action no_call;
  };
  void OnWatchAds();
  void OnCloseAds();
  void OnAdsClosed();
  ReviveOffer reviveOffer_;
};

}  // namespace orbit
