#pragma once
// One "process" for the crash and revive tests: a headless engine over the game's assets
// with our own AppInfo record (adverts on or off), house adverts with short timings, the
// advert facade made and filled, and a scene holding the revive offer: the main scene
// with it, or the offer alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Assets.h"
#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/app/Harness.h"
#include "engine/services/ServiceHost.h"
#include "engine/core/Time.h"
#include "support/TempFolder.h"
#include "engine/services/ads/AdsConfig.h"
#include "engine/services/ads/HouseAdverts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/ArrowController.h"
#include "play/GameManager.h"
#include "play/PlayFixture.h"
#include "scenes/LogoScene.h"
#include "scenes/MainScene.h"
#include "scenes/ReviveOfferPanel.h"
#include "screens/UIController.h"
#include "vrellib/AdsManager.h"
#include "vrellib/CameraEffect.h"
#include "vrellib/CircleEffect.h"

namespace playtest {

struct ReviveSetup {
  bool adsOff = false;
  engine::AdsMode mode = engine::AdsMode::AlwaysFill;
  bool videoOff = false;  // every video placement disabled: only interstitials fill
  bool mainScene = true;
  bool withUi = true;
  // The image-effect facade first used in a scene that is gone by the crash.
  bool staleEffects = false;
  // The test makes the advert facade after the scene loads and lets it fill; false leaves
  // it to the scene.
  bool facadeFromTest = true;
  // The app's own start: the start-up scene, which loads the main scene after its logo.
  bool startUp = false;
};

class ReviveRun {
 public:
  static constexpr float kDt = 1.f / 60.f;
  static constexpr float kFillDelay = 0.1f;
  static constexpr float kVideoLength = 1;
  static constexpr float kInterstitialWait = 1;

  explicit ReviveRun(ReviveSetup setup = {}) : setup_(setup) {
    MakeAssets();
    services_ = std::make_unique<engine::ServiceHost>(
        engine::ServiceHostDef{.assetsDir = assets_, .dataDir = temp_ / "data", .openUrls = false});
    engine::Assets::SetRoot(assets_);
    DropProcessRecords();
    vrel::AdsManager::ResetInstance();
    vrel::CameraEffect::ResetInstance();
    engine::Time::SetTimeScale(1);
    h = std::make_unique<engine::Harness>();
    services_->AttachTo(h->engine());
    engine::AdsConfig ads;
    ads.fillDelaySeconds = kFillDelay;
    ads.interstitialCountdownSeconds = kInterstitialWait;
    ads.videoLengthSeconds = kVideoLength;
    ads.videoSkippable = false;
    ads.mode = setup.mode;
    if (setup.videoOff) ads.disabledPlacements = ads.placements;
    adverts().Configure(ads);
    if (setup.staleEffects) UseEffectsInAGoneScene();
    h->engine().RegisterScene(orbit::MainScene::kName, [this](engine::Engine& e) { Build(e); });
    if (setup.startUp) {
      h->engine().RegisterScene(orbit::LogoScene::kName, [](engine::Engine& e) { orbit::LogoScene::Build(e); });
      h->LoadScene(orbit::LogoScene::kName);
      Until([this] { return h->engine().activeSceneName() == orbit::MainScene::kName; }, 6);
    } else {
      h->LoadScene(orbit::MainScene::kName);
    }
    if (setup.facadeFromTest) vrel::AdsManager::GetInstance();
    Run(kFillDelay * 2);
  }
  ~ReviveRun() {
    vrel::AdsManager::ResetInstance();
    vrel::CameraEffect::ResetInstance();
    h.reset();
    DropProcessRecords();
    engine::Assets::SetRoot(AssetsDir());
    engine::Time::SetTimeScale(1);
  }
  ReviveRun(const ReviveRun&) = delete;
  ReviveRun& operator=(const ReviveRun&) = delete;

  engine::HouseAdverts& adverts() { return h->engine().GetSystem<engine::HouseAdverts>(); }
  orbit::ArrowController& arrow() { return *scene.arrow; }
  orbit::GameManager::State GameState() const { return scene.gameManager->GameState(); }

  void Run(float seconds) { h->RunSeconds(seconds, kDt); }
  void Frames(int n) { h->RunFrames(n, kDt); }
  // Runs until done() holds, at most maxSeconds; false when it never did.
  template <class F>
  bool Until(F done, float maxSeconds = 10) {
    for (int i = 0; i < static_cast<int>(maxSeconds / kDt) && !done(); ++i) Frames(1);
    return done();
  }

  bool OfferShown() const { return offer && offer->activeSelf(); }
  engine::Button* Button(const char* path) const {
    engine::Transform* t = offer ? offer->transform().Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
  }
  std::string Count() const {
    engine::Transform* t = offer ? offer->transform().Find("contain/Time") : nullptr;
    return t ? t->gameObject()->GetComponent<engine::Text>()->text : "";
  }
  static engine::Vector2 Centre(engine::Rect r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
  // A tap on a button of the offer: down next frame, the click on release the frame after.
  void Press(const char* path) {
    engine::Button* button = Button(path);
    ASSERT_NE(button, nullptr) << path;
    h->Tap(Centre(button->GetComponent<engine::RectTransform>()->ScreenRect()));
    Frames(kAnswered);
  }
  void TapAdvertClose() {
    h->Tap(Centre(adverts().CloseButtonRect()));
    Frames(kAnswered);
  }
  // A tap is down in one frame and up (a click) in the next; an answer to the revive offer
  // takes effect in the dead plane's frame step of the frame after.
  static constexpr int kAnswered = 3;
  // The circle wipe on the main camera, or null when none was ever started.
  vrel::CircleEffect* Wipe() const {
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->gameObject()->GetComponent<vrel::CircleEffect>() : nullptr;
  }
  // Kills the plane where it is, as an obstacle would.
  void Crash() { arrow().SetArrowState(orbit::ArrowController::State::DEAD); }
  // From the crash: the decision, the wipe closing, and the offer on screen.
  bool UntilOffered() { return Until([this] { return OfferShown(); }, orbit::CrashAndRevive::kReviveDecisionDelay + 1); }

  std::unique_ptr<engine::Harness> h;
  orbit::MainSceneObjects scene;
  orbit::UIController* ui = nullptr;
  engine::GameObject* offer = nullptr;

 private:
  // The game's assets by link, with our AppInfo record in place of the game's.
  void MakeAssets() {
    namespace fs = std::filesystem;
    assets_ = temp_ / "assets";
    fs::create_directories(assets_);
    for (const fs::directory_entry& entry : fs::directory_iterator(AssetsDir())) {
      if (entry.path().filename() == "AppInfo.json") continue;
      fs::create_symlink(fs::absolute(entry.path()), fs::path(assets_) / entry.path().filename());
    }
    enginetest::WriteFile(assets_ + "/AppInfo.json",
                          std::string(R"({"no_use_ads": )") + (setup_.adsOff ? "true" : "false") + "}");
  }
  void UseEffectsInAGoneScene() {
    engine::GameObject* old = h->engine().CreateGameObject("Start-up Camera");
    old->SetTag("MainCamera");
    old->AddComponent<engine::Camera>();
    vrel::CameraEffect::Instance();
    h->engine().Destroy(old);
    Frames(1);
  }
  void Build(engine::Engine& e) {
    if (setup_.mainScene) {
      // The main scene brings its screen controller with the revive panel.
      scene = orbit::MainScene::Populate(e);
      ui = e.Find("Canvas")->GetComponent<orbit::UIController>();
      if (!setup_.withUi) {
        e.Destroy(ui);  // after it has started the first game
        ui = nullptr;
        return;
      }
      offer = ui->AdsScreen.Get();
      return;
    }
    engine::GameObject* canvas = e.CreateGameObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    if (!setup_.withUi) return;
    offer = orbit::ReviveOfferPanel::Build(e, canvas);
    ui = e.CreateGameObject("UIController")->AddComponent<orbit::UIController>();
    ui->AdsScreen = offer->Self();
  }

  ReviveSetup setup_;
  enginetest::TempFolder temp_;
  std::string assets_;
  std::unique_ptr<engine::ServiceHost> services_;
};

}  // namespace playtest
