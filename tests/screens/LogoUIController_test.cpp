// The start-up scene: the start event with the player id, the login event, the preloaded
// backgrounds and the main scene no earlier than 3.5 s of game time; and the library's
// generic start-up controller.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "engine/app/Harness.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Assets.h"
#include "engine/services/HostPlatform.h"
#include "engine/services/ServiceHost.h"
#include "play/PlayFixture.h"
#include "scenes/LogoScene.h"
#include "screens/LogoUIController.h"
#include "support/AnalyticsLog.h"
#include "support/TempFolder.h"
#include "vrellib/AdsManager.h"
#include "vrellib/AnalyticsManager.h"
#include "vrellib/GameData.h"
#include "vrellib/LogoUIController.h"
#include "vrellib/TextureCache.h"
#include "support/UtcTime.h"

namespace {

using enginetest::AnalyticsEvents;
using enginetest::Utc;
constexpr float kDt = 1.f / 60.f;

// One launch of the app on a data folder that outlives it: the start-up scene, and a
// stand-in "Scene" that notes the game time at which it was loaded.
class Launch {
 public:
  // Drops the singletons before the new services open the data folder, so nothing held in memory
  // by an earlier launch stands in for what was saved there. The scenes are only registered: each
  // test loads one itself and so chooses when its clock starts.
  Launch(const std::string& dataDir, const std::string& assetsDir = playtest::AssetsDir()) {
    Drop();
    services_ = std::make_unique<engine::ServiceHost>(
        engine::ServiceHostDef{.assetsDir = assetsDir, .dataDir = dataDir, .language = "en", .openUrls = false});
    engine::Assets::SetRoot(assetsDir);
    services_->AttachTo(h.engine());
    h.engine().RegisterScene(orbit::LogoScene::kName, [](engine::Engine& e) { orbit::LogoScene::Build(e); });
    // The callback keeps this, so a Launch has to stay where it was built.
    h.engine().RegisterScene("Scene", [this](engine::Engine&) { sceneLoadedAt = engine::Time::timeAsDouble(); });
  }
  // The body runs before the members go, so the singletons are dropped while the engine and
  // services still exist. The assets root is process-wide and goes back to the usual folder,
  // because one test points it at a temporary one.
  ~Launch() {
    Drop();
    engine::Assets::SetRoot(playtest::AssetsDir());
  }
  // Called at both ends of a launch: a test can start the app twice in one process, and only the
  // data folder carries over.
  static void Drop() {
    playtest::DropProcessRecords();
    vrel::GameData::ResetInstance();
    vrel::AdsManager::ResetInstance();
    vrel::AnalyticsManager::ResetInstance();
  }
  engine::ServiceHost& services() { return *services_; }

 private:
  // Goes after the scene (declared before the harness).
  std::unique_ptr<engine::ServiceHost> services_;

 public:
  engine::Harness h;
  std::optional<double> sceneLoadedAt;
};

class LogoTest : public ::testing::Test {
 protected:
  // The two hooks are static, so a fixed clock or fixed digits would leak into the next test.
  // Clearing them here also covers a test that an ASSERT ends early.
  ~LogoTest() override {
    vrel::GameData::utcNow = nullptr;
    vrel::GameData::idDigits = nullptr;
  }
  enginetest::TempFolder data;
};

TEST_F(LogoTest, TheStartEventCarriesTheFirstLaunchesIdOnEveryLaterLaunch) {
  // The id is built from this time and these digits, with 7 padded to four places:
  // 2024_03_05_14_07_09_0007.
  vrel::GameData::utcNow = [] { return Utc(2024, 3, 5, 14, 7, 9); };
  vrel::GameData::idDigits = [] { return 7u; };
  std::string device;
  {
    // The inner block ends the first launch before the second one opens the same folder.
    Launch first(data.Path());
    first.h.LoadScene(orbit::LogoScene::kName);
    device = first.services().host().DeviceModel();
  }
  // A different clock for the second launch: an id made anew would begin with 2025_11_30 and fail
  // the comparison below.
  vrel::GameData::utcNow = [] { return Utc(2025, 11, 30, 23, 59, 58); };
  {
    Launch later(data.Path());
    later.h.LoadScene(orbit::LogoScene::kName);
  }
  const auto starts = AnalyticsEvents(data.Path(), "custom_events", orbit::LogoUIController::kStartEvent);
  ASSERT_EQ(starts.size(), 2u);
  for (const auto& start : starts) {
    const auto& v = start["values"];
    // Exactly the four values checked below; an added or missing one fails here. The keys are
    // compared as they are sent, spelling included.
    EXPECT_EQ(v.size(), 4u) << v;
    EXPECT_EQ(v.value("user_id", ""), "2024_03_05_14_07_09_0007");
    EXPECT_TRUE(std::regex_match(v.value("user_id", ""), std::regex(R"(\d{4}(_\d{2}){5}_\d{4})")));
    EXPECT_EQ(v.value("device", ""), device);
    EXPECT_FALSE(device.empty());
    // This build is not Android: the iOS ids of the game's AppInfo.
    ASSERT_FALSE(engine::HostPlatform::IsAndroid());
    EXPECT_EQ(v.value("full_ads_id", ""), "house-interstitial-ios");
    EXPECT_EQ(v.value("vedio_ads_id", ""), "house-video-ios");
  }
}

TEST_F(LogoTest, LoginAfterHalfASecondBackgroundsCachedAndTheMainSceneAfterThreeAndAHalf) {
  Launch run(data.Path());
  run.h.LoadScene(orbit::LogoScene::kName);
  // Read after the load, so the waits below count from the start of the logo scene.
  const double start = engine::Time::timeAsDouble();
  auto logins = [&] { return AnalyticsEvents(data.Path(), "analytics", "login").size(); };
  // 27 steps of 1/60 s stop just short of the half second; the next 6 reach 0.55 s, so the login
  // must fall between the two checks.
  run.h.RunSeconds(0.45f, kDt);
  EXPECT_EQ(logins(), 0u);
  run.h.RunSeconds(0.1f, kDt);
  EXPECT_EQ(logins(), 1u);
  // At most 600 steps, 10 s of game time, so a scene that never comes fails the test instead of
  // hanging it.
  for (int i = 0; i < 600 && !run.sceneLoadedAt; ++i) run.h.Step(kDt);
  ASSERT_TRUE(run.sceneLoadedAt) << "the main scene never came";
  // The small allowance is for rounding in the summed steps. With the next line, the load must
  // fall between 3.5 and 4 s.
  EXPECT_GE(*run.sceneLoadedAt - start, 3.5 - 1e-6);
  EXPECT_LT(*run.sceneLoadedAt - start, 3.5 + 0.5);
  for (int i = 1; i <= 4; ++i)
    EXPECT_TRUE(vrel::TextureCache::GetInstance()->IsContains("bg/bg_" + std::to_string(i) + ".png")) << i;
  // Counted again after the scene change: the login is sent once, not repeated during the wait.
  EXPECT_EQ(logins(), 1u);
}

TEST_F(LogoTest, TimeStandingStillHoldsTheLogo) {
  Launch run(data.Path());
  run.h.LoadScene(orbit::LogoScene::kName);
  // With the scale at 0 the 300 steps add no game time, so the 3.5 s wait can't run out although 5
  // s are stepped.
  engine::Time::SetTimeScale(0);
  run.h.RunSeconds(5, kDt);
  EXPECT_FALSE(run.sceneLoadedAt);
  engine::Time::SetTimeScale(1);
  // 4 s covers the whole 3.5 s wait, even if none of it had passed before the stop.
  run.h.RunSeconds(4, kDt);
  EXPECT_TRUE(run.sceneLoadedAt);
}

TEST_F(LogoTest, TheCKeyNamesItsScreenshotByTheScreenSize) {
  EXPECT_EQ(orbit::LogoUIController::ScreenshotName(720, 1280), "screen_shoot_720x1280.png");
  Launch run(data.Path());
  run.h.LoadScene(orbit::LogoScene::kName);
  // The capture starts before the key press because the message is looked for in what the next
  // step writes to stderr.
  testing::internal::CaptureStderr();
  run.h.KeyPress(SDLK_c);
  run.h.Step(kDt);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("CaptureScreenshot~~~~~~~~~~"), std::string::npos) << log;
}

// The library's controller: its next scene from AppInfo, or the editor's without one.
TEST_F(LogoTest, TheLibrarysControllerOpensTheSceneTheAppSettingsName) {
  struct Case {
    const char* appInfo;  // nullptr: the build has none
    const char* expected;
  };
  // A missing file and an empty name both have to fall back to the scene set on the component,
  // "Editor".
  for (const Case c : {Case{R"({"first_scene_name": "Next"})", "Next"}, Case{nullptr, "Editor"},
                       Case{R"({"first_scene_name": ""})", "Editor"}}) {
    SCOPED_TRACE(c.expected);
    enginetest::TempFolder assets;
    // Written before the Launch below, whose constructor points the services and the assets root
    // at this folder. Without a text the folder stays empty.
    if (c.appInfo) enginetest::WriteFile(assets / "AppInfo.json", c.appInfo);
    // A fresh data folder for each case, so the event counts at the end are those of one launch.
    enginetest::TempFolder folder;
    Launch run(folder.Path(), assets.Path());
    std::string loaded;
    std::optional<double> at;
    // Both scenes are registered, so a wrong choice shows up as the wrong name. The callback
    // copies name, which changes with each pass of the loop.
    for (const char* name : {"Next", "Editor"})
      run.h.engine().RegisterScene(name, [&loaded, &at, name](engine::Engine&) {
        loaded = name;
        at = engine::Time::timeAsDouble();
      });
    // The component's own next scene is "Editor" in every case, so only the settings file can lead
    // to "Next".
    run.h.engine().RegisterScene("VrelLogo", [](engine::Engine& e) {
      e.CreateGameObject("logo")->AddComponent<vrel::LogoUIController>()->next_scene_name = "Editor";
    });
    run.h.LoadScene("VrelLogo");
    const double start = engine::Time::timeAsDouble();
    run.h.RunSeconds(2, kDt);
    EXPECT_EQ(loaded, c.expected);
    ASSERT_TRUE(at);
    EXPECT_GE(*at - start, 1.3 - 1e-6);
    // The id is sent once to each of the two logs, and it must match the one GameData holds.
    const auto ids = AnalyticsEvents(folder.Path(), "analytics", "set_user_id");
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0]["values"].value("user_id", ""), vrel::GameData::GetInstance()->GetUserId());
    EXPECT_EQ(AnalyticsEvents(folder.Path(), "custom_events", "set_user_id").size(), 1u);
  }
}

}  // namespace
