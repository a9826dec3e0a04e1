#include "vrellib/Utilities.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/services/HostPlatform.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/Screen.h"
#include "engine/services/Services.h"
#include "engine/services/ShareIntent.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayers.h"
#include "engine/core/Time.h"
#include "engine/services/DataFolders.h"
#include "engine/tween/Tweens.h"
#include "engine/render/Assets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClearPlace.h"
#include "engine/ui/DialogPopup.h"
#include "engine/ui/Dialogs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "vrellib/AppInfo.h"
#include "vrellib/Helper.h"

namespace vrel {
namespace {
engine::HostPlatform* Host() { return engine::Services::Current().host; }

void Open(const std::string& url) {
  if (auto* host = Host()) host->OpenUrl(url);
  else engine::Log("open url (no host): " + url);
}
}  // namespace

// Reads the key's release in the current frame, so it has to be called every frame to catch it.
void Utilities::CheckShowQuit() {
  if (engine::Input::GetKeyUp(engine::kKeyBack)) QuitGameAlert();
}

void Utilities::QuitGameAlert(std::optional<std::string> title, std::optional<std::string> sub_title) {
  engine::Dialogs& dialogs = engine::Dialogs::Current();
  if (dialogs.currentPopup()) return;  // a quit dialog is already open
  std::string t = title ? *title : Helper::Lanugage("退出", "Quit");
  std::string s = sub_title ? *sub_title : Helper::Lanugage("退出游戏？", "Quit Game ?");
  auto popup = engine::DialogPopup::Create(t, s);
  // The game stands still while the player decides, and goes on as it was on a no.
  const float timeScale = engine::Time::timeScale();
  engine::Time::SetTimeScale(0);
  auto stay = [timeScale] {
    engine::Dialogs::Current().ClearCurrentPopup();
    engine::Time::SetTimeScale(timeScale);
  };
  popup->AddButton(Helper::Lanugage("是", "Yes"), [] {
    if (auto* host = Host()) host->RequestQuit();
  });
  popup->AddButton(Helper::Lanugage("否", "No"), stay);
  popup->ClearDismissAction();
  popup->SetDismissAction(stay);
  // The back key opened it: pressed again it changes nothing, so a double press cannot
  // close the question it just asked.
  popup->SetBackKeyDismisses(false);
  popup->Show();
  dialogs.SetCurrentPopup(popup);
}

void Utilities::CloseQuitDialog() {
  engine::Dialogs& dialogs = engine::Dialogs::Current();
  const std::shared_ptr<engine::DialogPopup>& quit = dialogs.currentPopup();
  // Dismiss names no dialog, so it is called only when the quit dialog is the one showing.
  if (quit && dialogs.showing() == quit) dialogs.Dismiss();
}

void Utilities::RateApp() {
  const AppInfo* info = AppInfo::Get();
  if (!info) return;
  // On a platform that is neither Android nor iOS nothing opens.
  if (engine::HostPlatform::IsAndroid()) Open(info->PLAYSTORE_LINK());
  else if (engine::HostPlatform::IsIOS()) Open(info->APPLE_STORE_URL());
}

void Utilities::OpenSocialPage() {
  const AppInfo* info = AppInfo::Get();
  if (!info) {
    engine::Log("social page: no AppInfo");
    return;
  }
  OpenLink(info->SOCIAL_LINK());
}

void Utilities::OpenLink(const std::string& url) {
  engine::HostPlatform* host = Host();
  const bool opened = host && host->OpenUrl(url);
  if (!host) engine::Log("open url (no host): " + url);
  if (Helper::IsMobile()) return;  // the store or browser app comes up by itself
  ShowToast(opened ? Helper::Lanugage("已在浏览器中打开：", "Opened in your browser: ") + url
                   : Helper::Lanugage("链接：", "Link: ") + url);
}

void Utilities::ShowToast(const std::string& msg) { engine::Dialogs::Current().ShowToast(msg); }

// Sets no parent: the caller has to put the text under a canvas, as UIToast does. Null when there
// is no engine.
engine::Text* Utilities::CreateText(const std::string& str, engine::Color color, int font_size) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::GameObject* go = e->CreateGameObject("text");
  go->AddComponent<engine::RectTransform>();
  auto* text = go->AddComponent<engine::Text>();
  text->text = str;
  text->color = color;
  text->fontSize = font_size;
  text->alignment = engine::TextAnchor::MiddleCenter;
  return text;
}

namespace {

// The toast's plate and where it goes: above the bottom edge by default, moved up or down in
// steps until neither it nor its growth covers an active button.
constexpr float kToastFontSize = 40;
constexpr engine::Vector2 kToastPadding{30, 18};
constexpr float kToastMargin = 24;     // canvas units kept from the screen's sides
constexpr float kToastCentreY = 200;   // above the bottom edge, where it goes when clear
constexpr float kToastStep = 40;
constexpr float kToastGrowth = 1.15f;  // its scale at the end of its time
constexpr engine::Color kToastPlate = engine::Color::Hex(0x0B1022, 0.92f);

}  // namespace

void Utilities::UIToast(const std::string& msg, engine::Color color, float length) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  engine::GameObject* temp = e->CreateGameObject("__temp");
  auto* canvas = temp->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera;
  if (engine::Camera* camera = engine::Camera::main()) canvas->worldCamera = camera->Self<engine::Camera>();
  canvas->sortingLayer = engine::SortingLayers::ValueOf("UI");
  canvas->sortingOrder = 100;
  temp->AddComponent<engine::RectTransform>();
  const int screenW = engine::Screen::width(), screenH = engine::Screen::height();
  const float ppu = canvas->ScaleFactorFor(screenW, screenH);
  const engine::Vector2 size{static_cast<float>(screenW) / ppu, static_cast<float>(screenH) / ppu};

  // A dark plate behind the text, so it reads over buttons and pictures alike.
  engine::GameObject* plate = e->CreateGameObject("plate");
  plate->transform().SetParent(&temp->transform(), false);
  auto* plateRect = plate->AddComponent<engine::RectTransform>();
  auto* back = plate->AddComponent<engine::UiImage>();
  back->sprite = engine::Assets::LoadSprite("ui/panel.png");
  back->type = engine::UiImage::Type::Sliced;
  back->border = engine::UiBorder{40, 40, 40, 40};
  back->color = kToastPlate;
  back->raycastTarget = false;

  engine::Text* text = CreateText(msg, color, static_cast<int>(kToastFontSize));
  if (!text) return;
  engine::GameObject* go = text->gameObject();
  go->transform().SetParent(&plate->transform(), false);
  text->raycastTarget = false;
  text->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  auto* rect = go->GetComponent<engine::RectTransform>();
  // Grown to its end scale, the plate still keeps the margin from the screen's sides.
  const float widest = std::max(100.f, (size.x - 2 * kToastMargin) / kToastGrowth - 2 * kToastPadding.x);
  rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
  rect->sizeDelta = {widest, 1000};
  const engine::Vector2 textSize{std::min(widest, text->preferredWidth() + 2), text->preferredHeight()};
  rect->sizeDelta = textSize;
  rect->anchoredPosition = {0, 0};

  const engine::Vector2 plateSize = textSize + kToastPadding * 2;
  plateRect->anchorMin = plateRect->anchorMax = {0.5f, 0};
  plateRect->sizeDelta = plateSize;
  // Grown to its end size, in pixels, for the buttons' rectangles.
  const engine::Vector2 grown = plateSize * (kToastGrowth * ppu);
  const float centre = engine::ClearPlace::CentreY(grown, size * ppu, kToastCentreY * ppu, kToastStep * ppu,
                                                   kToastMargin * ppu, engine::ClearPlace::ButtonRects(*e));
  plateRect->anchoredPosition = {0, centre / ppu};

  engine::Ref<engine::GameObject> tempRef = temp->Self();
  engine::Tweens::Scale(plate, kToastGrowth, length).OnComplete([tempRef] {
    if (engine::GameObject* t = tempRef.Get()) t->engine().Destroy(t, 0.02f);
  });
}

void Utilities::RequestPermision(const std::string& permision) {
  engine::Dialogs::Current().RequestPermission(permision);
}

std::string Utilities::GetUUID() {
  auto* host = Host();
  return host ? host->DeviceId() : std::string();
}

// The callback runs only after the picture is written; both failure exits end the routine without
// calling it.
engine::Routine Utilities::ShareScreenshot(std::function<void(const std::string&)> callback) {
  co_await engine::WaitForEndOfFrame{};
  auto* folders = engine::Services::Current().folders;
  engine::Engine* e = engine::Engine::Current();
  engine::RenderSystem* rs = e ? e->FindSystem<engine::RenderSystem>() : nullptr;
  if (!folders || !rs || !rs->HasContext()) {
    engine::LogWarning("share screenshot: no picture to save");
    co_return;
  }
  // Shared between the capture callback and the wait, so it stays valid whichever of them is gone
  // first.
  auto saved = std::make_shared<int>(-1);  // -1 waiting, 0 failed, 1 saved
  std::string path = folders->WritablePath() + "/screenshot.png";
  // The bool is stored as 0 or 1, and either value ends the wait below, so an empty image or a
  // failed write does not hold the routine up.
  rs->RequestCapture([saved, path](const engine::Image& img) { *saved = !img.Empty() && img.SavePng(path); });
  co_await engine::WaitUntil{[saved] { return *saved >= 0; }};
  if (*saved != 1) {
    engine::LogWarning("share screenshot: could not write " + path);
    co_return;
  }
  co_await engine::WaitForEndOfFrame{};
  if (callback) callback(path);
}

void Utilities::Share(const std::string& destination, const std::string& url, const std::string& subject,
                      const std::string& share_text) {
  (void)url;  // the link travels inside the text
  if (engine::ShareIntent::Available()) {
    engine::ShareIntent::Send(destination, subject, share_text);
    return;
  }
  // No share sheet on the desktop: the text goes to the clipboard and a toast says where
  // the picture is.
  engine::HostPlatform* host = Host();
  // False without a host too; the toast then names only the picture's place and does not claim a
  // copy.
  const bool copied = host && host->SetClipboard(share_text);
  engine::Log("share (desktop): " + subject + " | " + share_text + " | " + destination);
  UIToast(copied ? Helper::Lanugage("分享文字已复制，截图在 ", "Share text copied. Screenshot: ") + destination
                 : Helper::Lanugage("截图在 ", "Screenshot: ") + destination,
          engine::Color::White(), kShareToastSeconds);
}

}  // namespace vrel
