// The revive offer: a panel with a watch button, a close button and a count-down from 5.
#include <optional>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "play/SoundManager.h"
#include "screens/UIController.h"
#include "vrellib/AdsManager.h"
#include "vrellib/AppInfo.h"
#include "vrellib/Helper.h"
#include "vrellib/Utilities.h"

namespace orbit {
namespace {

// The label shows 5, 4, 3, 2, 1, 0 in five steps of 0.4 + 0.1 s, so an untouched offer closes
// after about 2.5 s.
constexpr int kCountFrom = 5;
// One step of the count every 0.5 s: the number changes 0.4 s into it.
constexpr float kBeforeTick = 0.4f;
constexpr float kAfterTick = 0.1f;
constexpr const char* kNoVideoZh = "暂时没有可播放的视频";
constexpr const char* kNoVideoEn = "No video available right now";

engine::GameObject* Under(engine::GameObject* root, const char* path) {
  engine::Transform* t = root ? root->transform().Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

template <class T>
T* ComponentUnder(engine::GameObject* root, const char* path) {
  engine::GameObject* obj = Under(root, path);
  return obj ? obj->GetComponent<T>() : nullptr;
}

// The tick does not depend on the label, so a panel without its text still counts audibly.
void ShowCount(const engine::Ref<engine::Text>& label, int count) {
  if (engine::Text* text = label.Get()) text->text = std::to_string(count);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayTick();
}

}  // namespace

// Serves both showing and hiding: each call replaces the stored actions and re-wires the buttons,
// while flag decides whether the count starts and the panel shows. Either action may be empty,
// since the places that run one test it first.
void UIController::TootleAdsScreen(bool flag, Action watch_ads_call, Action no_call) {
  reviveOffer_.watch_ads_call = std::move(watch_ads_call);
  reviveOffer_.no_call = std::move(no_call);
  engine::GameObject* screen = AdsScreen.Get();
  if (!screen) engine::LogWarning("revive offer: no AdsScreen");
  engine::Button* watch = ComponentUnder<engine::Button>(screen, "contain/btn");
  reviveOffer_.watchButton = watch ? watch->Self<engine::Button>() : engine::Ref<engine::Button>();

  if (flag) {
    // Stopped by name first, so that showing the offer twice leaves one count running, not two
    // that would each run their no_call.
    StopCoroutine("CountDown");
    StartCoroutine("CountDown", CountDown(reviveOffer_.no_call));
  }
  auto self = Self<UIController>();
  if (watch) {
    // Listeners would add up from one offer to the next, and a single press would then run
    // OnWatchAds several times.
    watch->onClick.RemoveAllListeners();
    watch->onClick.AddListener([self] {
      if (UIController* ui = self.Get()) ui->OnWatchAds();
    });
  }
  if (auto* close = ComponentUnder<engine::Button>(screen, "contain/btn_close")) {
    close->onClick.RemoveAllListeners();
    close->onClick.AddListener([self] {
      if (UIController* ui = self.Get()) ui->OnCloseAds();
    });
  }
  if (screen) screen->SetActive(flag);
}

void UIController::OnWatchAds() {
  ++watch_presses;
  vrel::AdsManager* ads = vrel::AdsManager::GetInstance();
  const vrel::AppInfo* info = vrel::AppInfo::Get();
  const bool adsOff = info && info->no_use_ads;
  // The offer was made on this same test; it can only fail here if the advert went since.
  if (!adsOff && !ads->CanShowVedioAds()) {
    // Nothing can be shown: say so and let the count run out, rather than freeze the offer.
    engine::LogWarning("revive offer: no advert ready");
    vrel::Utilities::ShowToast(vrel::Helper::Lanugage(kNoVideoZh, kNoVideoEn));
    return;
  }
  StopCoroutine("CountDown");
  // A second press does nothing: one advert per offer.
  if (engine::Button* watch = reviveOffer_.watchButton.Get()) watch->onClick.RemoveAllListeners();
  ads->OnAdsCloseEvent.Clear();
  ads->OnAdsCloseEvent.Add(
      [self = Self<UIController>()] {
        if (UIController* ui = self.Get()) ui->OnAdsClosed();
      },
      this);
  if (adsOff) ads->OnAdsClose();
  else ads->ShowVedioAds();  // a video past its interval, else the interstitial
}

void UIController::OnAdsClosed() {
  // The action re-wires this offer (it hides the panel): run a copy, not the stored one.
  Action call = reviveOffer_.watch_ads_call;
  if (call) call();
}

void UIController::OnCloseAds() {
  // The count goes first: left running, it would reach zero and run its own copy of no_call a
  // second time.
  StopCoroutine("CountDown");
  if (engine::GameObject* screen = AdsScreen.Get()) screen->SetActive(false);
  Action call = reviveOffer_.no_call;
  if (call) call();
}

// callback is taken by value and lives in the coroutine's frame, so a later TootleAdsScreen that
// replaces the stored no_call does not change what this count runs.
engine::Routine UIController::CountDown(Action callback) {
  engine::Ref<engine::Text> label;
  if (auto* text = ComponentUnder<engine::Text>(AdsScreen.Get(), "contain/Time")) label = text->Self<engine::Text>();
  else engine::LogWarning("revive offer: no count-down text");
  int count = kCountFrom;
  ShowCount(label, count);
  co_await engine::WaitForEndOfFrame{};
  for (;;) {
    // Tested after the 0.1 s wait, so the 0 stays visible for a moment before the panel goes.
    if (count < 1) {
      if (engine::GameObject* screen = AdsScreen.Get()) screen->SetActive(false);
      if (callback) callback();
      co_return;
    }
    co_await engine::WaitForSeconds{kBeforeTick};
    --count;
    ShowCount(label, count);
    co_await engine::WaitForSeconds{kAfterTick};
  }
}

}  // namespace orbit
