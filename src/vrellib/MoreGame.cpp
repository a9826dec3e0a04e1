#include "vrellib/MoreGame.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/ImageFile.h"
#include "engine/gfx/Texture.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/FileWriter.h"
#include "engine/services/HostPlatform.h"
#include "engine/services/Services.h"
#include "engine/services/WebClient.h"
#include "engine/services/WebRequest.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "vrellib/AnalyticsManager.h"
#include "vrellib/AppInfo.h"
#include "vrellib/GameIO.h"
#include "vrellib/Helper.h"
#include "vrellib/Utilities.h"
#include "vrellib/ReleaseOnExit.h"

namespace vrel {
namespace {

// Names under which the two long routines are started and stopped, so a new load or cycle can end
// the previous one.
constexpr const char* kLoadRoutine = "LoadMoreGameImage";
constexpr const char* kAniRoutine = "MoreGameAni";

// The url must have passed MorePart::IsSafeUrl, as each entry kept by MoreGameConfig::FromText
// has. "icons/a.png" becomes the writable folder followed by "/icons/a.png".
std::string Cached(const std::string& url) { return GameIO::GetWritePath() + "/" + url; }

bool FileExists(const std::string& path) {
  // With an error code passed in, a path that cannot be examined counts as no file instead of
  // throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Whether the header names a PNG or JPEG a button can show: a blank picture of 4096 a side
// is a 65 KB file that takes seconds to decode.
bool IconHeaderFits(std::span<const uint8_t> bytes, std::string& why) {
  std::optional<engine::ImageHeader> header = engine::ImageFile::ReadHeader(bytes, why);
  if (!header) return false;
  if (header->width > MoreGame::kMaxIconSide || header->height > MoreGame::kMaxIconSide) {
    why = std::to_string(header->width) + "x" + std::to_string(header->height) + " is larger than " +
          std::to_string(MoreGame::kMaxIconSide) + " pixels a side";
    return false;
  }
  return true;
}

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The decoded icon as a sprite of the whole picture, pivot at the centre; none (one log
// line) when the file is no image we decode, the size its header gives checked before any
// decoding. Without a GL context it carries only its size.
std::optional<engine::Sprite> DecodeIcon(const std::string& path) {
  std::string bytes, error;
  engine::ImageHeader header;
  SDL_Surface* surface = nullptr;
  if (engine::ImageFile::Read(path, bytes, header, error) && IconHeaderFits(AsBytes(bytes), error))
    surface = engine::ImageFile::Decode(bytes, header, error);
  if (!surface) {
    engine::LogWarning("more games: icon skipped, not an image we read: " + path + " (" + error + ")");
    return std::nullopt;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) {
    engine::LogWarning("more games: icon skipped, cannot convert " + path);
    return std::nullopt;
  }
  engine::Sprite sprite;
  sprite.name = std::filesystem::path(path).stem().string();
  sprite.rect = engine::Rect{0, 0, static_cast<float>(rgba->w), static_cast<float>(rgba->h)};
  sprite.pivot = {0.5f, 0.5f};
  sprite.pixelsPerUnit = 100;
  engine::Engine* e = engine::Engine::Current();
  engine::RenderSystem* rs = e ? e->FindSystem<engine::RenderSystem>() : nullptr;
  if (rs && rs->HasContext()) {
    SDL_LockSurface(rgba);
    sprite.texture = engine::Texture::FromPixels(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, path);
    SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
  return sprite;
}

// The list parsed on a thread of its own where there are threads: the frame only polls it.
struct ParsedList {
  std::string text;
  std::optional<MoreGameConfig> config;
  std::vector<std::string> warnings;  // logged on the frame: the log is the main thread's
  std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
};

std::shared_ptr<ParsedList> ParseOffTheFrame(std::string text) {
  auto parsed = std::make_shared<ParsedList>();
  parsed->text = std::move(text);
  auto parse = [parsed] {
    parsed->config = MoreGameConfig::FromText(parsed->text, parsed->warnings);
    parsed->done->store(true, std::memory_order_release);
  };
#ifdef __EMSCRIPTEN__
  parse();  // the browser build has no threads
#else
  try {
    std::thread(parse).detach();
  } catch (const std::system_error& e) {
    engine::LogWarning(std::string("more games: list parsed on the frame (") + e.what() + ")");
    parse();
  }
#endif
  return parsed;
}

// The last good list, kept for offline starts; the disk is written off the frame.
void WriteListOffTheFrame(std::string text) {
  if (engine::FileWriter* writer = engine::Services::Current().fileWriter) {
    const std::string folder = GameIO::GetWritePath();
    if (!folder.empty()) writer->Write(folder + "/" + MoreGame::kListFile, std::move(text));
    return;
  }
  GameIO::WriteString(MoreGame::kListFile, text);
}

// The entry's store page on a phone; off one no store app answers a store link, so the
// game's web page.
std::string StoreLink(const MorePart& part) {
  if (Helper::IsAndroid()) return part.PLAYSTORE_LINK();
  if (engine::HostPlatform::IsIOS()) return part.APPLE_STORE_URL();
  const AppInfo* info = AppInfo::Get();
  return info ? info->web_page : AppInfo{}.web_page;
}

}  // namespace

// Gives a tap a target before the first icon has set open_url. Without an AppInfo record, the
// default of a fresh AppInfo is used.
MoreGame::MoreGame() {
  const AppInfo* info = AppInfo::Get();
  open_url = info ? info->moregameOpenUrl : AppInfo{}.moregameOpenUrl;
}

std::string MoreGame::ServerBaseUrl() {
  std::string base = serverOverride;
  if (base.empty()) {
    const AppInfo* info = AppInfo::Get();
    base = info ? info->moregameServer : AppInfo{}.moregameServer;
  }
  // Callers append relative paths directly, so a missing slash is added here; an empty base stays
  // empty.
  if (!base.empty() && base.back() != '/') base += '/';
  return base;
}

void MoreGame::Awake() {
  Instance = this;
  if (auto* image = gameObject()->GetComponent<engine::UiImage>()) img = image->Self<engine::UiImage>();
  if (auto* b = gameObject()->GetComponent<engine::Button>()) button = b->Self<engine::Button>();
  load_sprites.clear();
}

// Zero scale hides the button while its object stays active, which StartLoadImage requires.
void MoreGame::OnEnable() {
  transform().SetLocalScale({0, 0, 0});
  const AppInfo* info = AppInfo::Get();
  if (info && info->is_debug) return;  // a debug build promotes nothing
  Invoke("StartLoadImage", kStartDelay);
}

// Covers both stages of a load: the timer that has not fired yet and the routine already running.
// Enabling again starts over from the list.
void MoreGame::OnDisable() {
  CancelInvoke("StartLoadImage");
  StopCoroutine(kLoadRoutine);
}

void MoreGame::OnDestroy() {
  // A newer button may have taken over Instance in its Awake; that registration must survive this
  // one's end.
  if (Instance == this) Instance = nullptr;
}

// Maps a method name to the call. The string must match the one OnEnable gives to Invoke and
// OnDisable to CancelInvoke.
bool MoreGame::CallMethod(std::string_view method) {
  if (method != "StartLoadImage") return false;
  StartLoadImage();
  return true;
}

void MoreGame::StartLoadImage() {
  // Stopping first makes a repeated call restart the load rather than run two side by side.
  StopCoroutine(kLoadRoutine);
  if (gameObject()->activeSelf()) StartCoroutine(kLoadRoutine, LoadMoreGameImage());
}

engine::Routine MoreGame::LoadMoreGameImage() {
  engine::WebClient* web = engine::Services::Current().web;
  if (!web) {
    engine::LogError("more games: no web client");
    co_return;
  }
  const std::string base = ServerBaseUrl();
  ReleaseOnExit hold{web->Get(base + kListPath, {}, engine::WebRequestDef{.maxBodyBytes = kMaxListBytes})};
  std::shared_ptr<engine::WebRequest> request = hold.request;
  co_await engine::WaitUntil{[request] { return request->IsDone(); }};

  // An answer that is no list (an error page, a broken file) never replaces the last good one.
  // A file read (a folder as the server) has no status.
  const bool answered = !request->HasError() && (request->Status() == 0 || (request->Status() >= 200 && request->Status() <= 299));
  std::optional<MoreGameConfig> fetched;
  if (answered) {
    std::shared_ptr<ParsedList> parsed = ParseOffTheFrame(request->TakeBody());
    parsed_ = parsed->done;
    co_await engine::WaitUntil{[parsed] { return parsed->done->load(std::memory_order_acquire); }};
    for (const std::string& line : parsed->warnings) engine::LogWarning(line);
    fetched = std::move(parsed->config);
    if (fetched) WriteListOffTheFrame(std::move(parsed->text));
  }
  if (!fetched) {
    if (std::optional<std::string> cached = GameIO::ReadString(kListFile)) {
      engine::Log("more games: using the cached list");
      fetched = MoreGameConfig::FromText(*cached);
    }
  }
  if (request->HasError()) engine::Log("more games: " + request->Error());
  else if (!answered) engine::Log("more games: list answered " + std::to_string(request->Status()));
  request->Release();
  if (!fetched) co_return;  // nothing to show: the button stays hidden
  more_config = std::move(fetched);

  co_await StartCoroutine(DownLoadMoreGameFile(*more_config));
  co_await engine::WaitForEndOfFrame{};
  std::vector<std::string> urls;
  for (const MorePart& part : more_config->all_parts) urls.push_back(part.url);
  StartCoroutine(LoadSpritesAsny(std::move(urls), [this] {
    // Each completed load would add another handler; one tap must open one page.
    if (!clickAttached_) {
      if (engine::Button* b = button.Get()) {
        b->onClick.AddListener([self = Self<MoreGame>()] {
          if (MoreGame* m = self.Get()) m->OnClickBtn();
        });
        clickAttached_ = true;
      }
    }
    StopCoroutine(kAniRoutine);
    StartCoroutine(kAniRoutine, MoreGameAni());
  }));
}

engine::Routine MoreGame::DownLoadMoreGameFile(MoreGameConfig config) {
  const std::string base = ServerBaseUrl();
  for (const MorePart& part : config.all_parts) {
    const std::string local = Cached(part.url);
    if (FileExists(local)) {
      co_await engine::WaitForEndOfFrame{};
      continue;
    }
    // A body that is no picture the button can show is never stored, so a later start asks again.
    co_await StartCoroutine(Helper::DownLoadFile(base + part.url, local, [](std::string_view body, std::string& why) {
      return IconHeaderFits(AsBytes(body), why);
    }));
  }
}

engine::Routine MoreGame::LoadSpritesAsny(std::vector<std::string> urls, std::function<void()> callback) {
  co_await engine::WaitForEndOfFrame{};
  for (const std::string& url : urls) {
    // Skips icons decoded by an earlier load and urls listed twice.
    if (load_sprites.count(url)) continue;
    co_await StartCoroutine(LoadSpriteAsny(url, Cached(url), nullptr));
  }
  if (callback) callback();
  co_await engine::WaitForEndOfFrame{};
}

engine::Routine MoreGame::LoadSpriteAsny(std::string key, std::string url, std::function<void()> callback) {
  // A missing or broken icon is skipped; its entry is then passed over in the cycle.
  if (!FileExists(url)) {
    engine::LogWarning("more games: icon skipped, not downloaded: " + key);
    co_return;
  }
  std::optional<engine::Sprite> sprite = DecodeIcon(url);
  if (!sprite) {
    // A stored file that does not decode goes, so a later start downloads it again.
    std::error_code ec;
    std::filesystem::remove(url, ec);
  } else {
    load_sprites.emplace(key, std::move(*sprite));
    if (callback) callback();
  }
  // One decode a frame, failed or not.
  co_await engine::WaitForEndOfFrame{};
}

engine::Routine MoreGame::MoreGameAni() {
  co_await engine::WaitForEndOfFrame{};
  const AppInfo* info = AppInfo::Get();
  const std::string self = info ? info->apple_id : std::string();
  auto showable = [&](const MorePart& part) { return part.apple_id != self && load_sprites.count(part.url) > 0; };
  for (;;) {
    // Read afresh each turn: a new load may have replaced the list during the waits.
    if (!more_config) co_return;
    const std::vector<MorePart>& parts = more_config->all_parts;
    const int n = static_cast<int>(parts.size());
    // One lap at most: a list of nothing but this app (or of broken icons) shows nothing.
    int tries = 0;
    if (index >= n) index = 0;
    while (tries < n && !showable(parts[index])) {
      index = (index + 1) % n;
      ++tries;
    }
    if (tries == n) {  // n == 0 included
      engine::Log("more games: nothing to show, the button stays hidden");
      transform().SetLocalScale({0, 0, 0});
      co_return;
    }
    const MorePart part = parts[index];
    open_url = StoreLink(part);
    if (engine::UiImage* image = img.Get()) image->sprite = load_sprites[part.url];
    index = (index + 1) % n;
    co_await StartCoroutine(ScaleBig(kScaleTime));
    co_await engine::WaitForSeconds{kStaySeconds};
    co_await StartCoroutine(ScaleSmall(kScaleTime));
    co_await engine::WaitForSeconds{kPauseSeconds};
  }
}

void MoreGame::SetScale(float t) {
  // The clamp absorbs the overshoot of the last frame: 0.32 s into a 0.3 s animation gives 1.07,
  // which becomes 1.
  const float s = std::clamp(t, 0.f, 1.f) * icon_scale;
  transform().SetLocalScale({s, s, s});
}

// Time is added before the scale is set, so the last pass reaches or passes 1 and ends exactly at
// icon_scale. A scale_time of 0 runs no pass and so never divides by zero.
engine::Routine MoreGame::ScaleBig(float scale_time) {
  for (float elapsed = 0; elapsed < scale_time;) {
    elapsed += engine::Time::deltaTime();
    SetScale(elapsed / scale_time);
    co_await engine::WaitNextFrame{};
  }
}

// Mirror of ScaleBig: the last pass gives 0 or less, which SetScale clamps to 0, leaving the
// button hidden for the pause.
engine::Routine MoreGame::ScaleSmall(float scale_time) {
  for (float elapsed = 0; elapsed < scale_time;) {
    elapsed += engine::Time::deltaTime();
    SetScale(1 - elapsed / scale_time);
    co_await engine::WaitNextFrame{};
  }
}

void MoreGame::OnClickBtn() {
  AnalyticsManager::GetInstance()->Log(kClickEvent);
  Utilities::OpenLink(open_url);
}

}  // namespace vrel
