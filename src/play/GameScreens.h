#pragma once
// What the play code asks of the main scene's screens. UIController implements it; the play
// side finds it through the scene lookup, so play never includes the screens above it.
#include <functional>

namespace orbit {

class GameScreens {
 public:
  using Action = std::function<void()>;

  // The screens of the loaded scene, or none (a scene without UIController).
  static GameScreens* Find();

  // Signs in, shows the HUD with the tap-to-begin prompt and sets Playing.
  virtual void StartGame() = 0;
  // Shows (flag) or hides the revive offer; watch_ads_call and no_call answer it.
  virtual void TootleAdsScreen(bool flag, Action watch_ads_call, Action no_call) = 0;
  // The scene has a pause panel and it is not showing.
  virtual bool PauseScreenClosed() const = 0;
  virtual void ShowPauseScreen() = 0;

 protected:
  ~GameScreens() = default;
};

}  // namespace orbit
