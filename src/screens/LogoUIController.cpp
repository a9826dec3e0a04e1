#include "screens/LogoUIController.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/DataFolders.h"
#include "engine/services/HostPlatform.h"
#include "engine/services/IAnalytics.h"
#include "engine/services/ICustomEvents.h"
#include "engine/services/Services.h"
#include "engine/ui/Dialogs.h"
#include "progress/GameData.h"
#include "screens/NextGameTicket.h"
#include "vrellib/AdsManager.h"
#include "vrellib/GameData.h"
#include "vrellib/Helper.h"

namespace orbit {

void LogoUIController::Start() {
  vrel::GameData::GetInstance();
  // Made here, so the first game's crash finds an advert already loaded for its revive.
  vrel::AdsManager* ads = vrel::AdsManager::GetInstance();
  engine::Dialogs::Current().PrepareImageSharing();

  engine::Services& services = engine::Services::Current();
  const std::string userId = GameData::GetInstance()->GetUserId();
  engine::Log("LogoUIController start user_id~~~~" + userId);
  const engine::ICustomEvents::Values values = {
      {"user_id", userId},
      {"device", services.host ? services.host->DeviceModel() : std::string()},
      {"full_ads_id", ads->GetFullId()},
      {"vedio_ads_id", ads->GetAdsId()},
  };
  if (services.customEvents) services.customEvents->Event(kStartEvent, values);
  // The logo's seconds are time enough for the first game's ticket to come.
  if (std::optional<engine::Routine> ticket = NextGameTicket::Ask()) StartCoroutine(std::move(*ticket));
  StartCoroutine("ShowAni", ShowAni());
}

engine::Routine LogoUIController::ShowAni() {
  co_await engine::WaitForEndOfFrame{};
  // The logo is on screen now; the first game must not pay for first use of these. The
  // next frame's routines run before it draws, which covers what preparing leaves there.
  co_await engine::WaitNextFrame{};
  // Optional: a scene that sets no prepare function goes straight on to the waits.
  if (prepare) prepare();
  co_await engine::WaitForSeconds{kLoginDelay};
  if (engine::IAnalytics* analytics = engine::Services::Current().analytics)
    analytics->LogEvent(engine::IAnalytics::kEventLogin);
  co_await engine::WaitForSeconds{kBeforeBackgrounds};
  std::vector<std::string> keys;
  // Gives bg/bg_1.png to bg/bg_4.png.
  for (int i = 1; i <= 4; ++i) keys.push_back(vrel::Helper::FormatKey("bg/bg_{0}.png", i));
  // Waits for the loading routine to end, so the scene change cannot overtake it.
  co_await StartCoroutine(vrel::Helper::LoadSpritesAsny(std::move(keys), nullptr));
  co_await engine::WaitForSeconds{kAfterBackgrounds};
  // The fixed waits add up to 3.5 s, and the time spent preparing and loading comes on top.
  gameObject()->engine().LoadScene(kNextScene);
}

std::string LogoUIController::ScreenshotName(int width, int height) {
  return "screen_shoot_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
}

// The C key saves the picture. The name depends only on the screen size, for example
// screen_shoot_1280x720.png, so another capture at the same size gets the same name.
void LogoUIController::Update() {
  if (!engine::Input::GetKeyDown(SDLK_c)) return;
  engine::Log("CaptureScreenshot~~~~~~~~~~");
  engine::DataFolders* folders = engine::Services::Current().folders;
  engine::RenderSystem* rs = gameObject()->engine().FindSystem<engine::RenderSystem>();
  if (!folders || !rs) return;
  const std::string name = ScreenshotName(engine::Screen::width(), engine::Screen::height());
  // Without a writable path nothing is captured.
  if (std::optional<std::string> path = folders->WritableFile(name)) rs->CaptureToFile(*path);
}

}  // namespace orbit
