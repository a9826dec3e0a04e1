#pragma once
// Owns the screens of the main scene: menu and game-over panel, HUD, pause panel, the
// plane and effect selection and the revive offer, following the game state.
// Its operations live in several files, one per screen:
//   UIController.cpp             screen flow, HUD, game-over count-up, buttons
//   UIControllerSelect.cpp       plane and effect selection, unlock message
//   UIControllerReviveOffer.cpp  the revive offer and its count-down
//   UIControllerRank.cpp         rank queries and the live rank badge
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/gfx/Sprite.h"
#include "play/GameManager.h"
#include "play/GameScreens.h"
#include "vrellib/RankList.h"
#include "vrellib/Singleton.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class RectTransform;
class Text;
class TextGlyphPreparer;
}  // namespace engine

namespace orbit {

class WorldStanding;

class UIController : public vrel::Singleton<UIController>, public GameScreens {
  ENGINE_COMPONENT(UIController)
 public:
  using Action = GameScreens::Action;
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
  // "World #... of ..." under the rank line once the server told the player's standing.
  engine::Ref<engine::Text> worldRankText;
  engine::Ref<engine::Text> unlock_info_text;
  engine::Ref<engine::GameObject> unlock_plate;  // the notice's backing, its parent; may be none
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
  // Lock marks of the plane and effect grids, slot i behind choice i: shown while it is
  // locked, with the progress it still needs.
  engine::Ref<engine::RectTransform> plane_locks;
  engine::Ref<engine::RectTransform> effect_locks;
  engine::Ref<engine::Button> select_next_btn;
  engine::Ref<engine::GameObject> RankScreen;
  engine::Ref<engine::GameObject> AcheScreen;
  engine::Ref<engine::Button> rank_btn;
  engine::Ref<engine::Button> ship_btn;
  engine::Ref<engine::GameObject> AdsScreen;
  bool can_show_rank = false;
  int now_rank = 100;
  // For the run's report: presses of the revive offer's Watch, and openings of the rank list.
  int watch_presses = 0;
  int rank_opens = 0;

  // Screen flow (UIController.cpp).
  void StartGame() override;
  void UpdateUI(GameManager::State gameState);
  void ShowMainScreen();
  void ShowGameFinishedScreen();
  void ShowPauseScreen() override;
  bool PauseScreenClosed() const override;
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
  // Under a locked choice: the progress still needed, in the game-over line's percent.
  static std::string LockCaption(int needed);
  // Marks the chosen plane and the effect in force.
  void MarkChoices();

  // The fixed words of the lines composed while playing ("Best: " and the like), in the
  // current language, so their glyphs are made ready with the scene's.
  void PrepareComposedLines(engine::TextGlyphPreparer& preparer) const;
  // "Unlock An Environment!!!" or the new-plane line, in the current language.
  static std::string UnlockNotice(bool environment);

  // Revive offer (UIControllerReviveOffer.cpp).
  void TootleAdsScreen(bool flag, Action watch_ads_call, Action no_call) override;
  engine::Routine CountDown(Action callback);

  // Rank (UIControllerRank.cpp). The live rank counts at most this many places; 100
  // means "not in the list".
  static constexpr int kRankPlaces = 100;
  static constexpr float kRankButtonGrowSeconds = 0.3f;
  void GetRank();
  void UpdateRank();
  // The rank list handler: keeps the body for the live rank and the rank panel.
  void OnRankInfo(const std::string& body);
  // The refresh after a game: the score upload, then the query that fills the library's
  // store, then rank_btn grows. Only the latest refresh grows it.
  void RefreshRank(int points);
  // The server told the player's standing after the refresh: the world line shows it.
  void OnStanding(const WorldStanding& standing);

  void Start() override;
  void Update() override;
  bool CallMethod(std::string_view method) override;

 private:
  float unlockPlateAlpha_ = -1;  // the unlock plate's alpha as the scene set it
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
  // The rank list as last parsed, and the text it came from: parsed again only on change.
  const std::optional<std::vector<vrel::RankList::Entry>>& RankEntries();
  std::optional<std::string> rankParsedFrom_;
  std::optional<std::vector<vrel::RankList::Entry>> rankEntries_;
  int rankRefresh_ = 0;
};

}  // namespace orbit
