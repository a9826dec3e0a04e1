#include "vrellib/Helper.h"

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/SpriteRenderer.h"
#include "engine/WebClient.h"
#include "engine/WebRequest.h"
#include "vrellib/FileUtil.h"
#include "vrellib/TextureCache.h"

namespace vrel {
namespace {

// Holds a routine's request and releases it however the routine ends, stopped included.
class ImageRequest {
 public:
  explicit ImageRequest(const std::string& url) {
    engine::WebClient* web = engine::Services::Current().web;
    if (!web) {
      engine::LogError("Helper no web client for " + url);
      return;
    }
    request_ = web->Get(FileUtil::streamingAssetPath() + url);
  }
  ~ImageRequest() {
    if (request_) request_->Release();
  }
  ImageRequest(const ImageRequest&) = delete;
  ImageRequest& operator=(const ImageRequest&) = delete;

  // Without a web client there is nothing to wait for.
  bool Pending() const { return request_ && !request_->IsDone(); }
  engine::WaitUntil Wait() const {
    return engine::WaitUntil{[r = request_] { return !r || r->IsDone(); }};
  }

 private:
  std::shared_ptr<engine::WebRequest> request_;
};

// The sprite rule of every loader: the whole image, pivot at the centre, 100 px a unit.
// A failed read gives the placeholder; the web client has logged the request's error.
engine::Sprite MakeSprite(const std::string& url) { return engine::Assets::LoadSprite(url, {0.5f, 0.5f}, 100); }

void CacheLoaded(const std::string& url) { TextureCache::GetInstance()->AddSprite(url, MakeSprite(url)); }

}  // namespace

engine::Routine Helper::LoadSpriteAsny(std::string url, std::function<void()> callback) {
  ImageRequest request(url);
  if (request.Pending()) co_await request.Wait();
  CacheLoaded(url);
  if (callback) callback();
}

engine::Routine Helper::LoadSpritesAsny(std::vector<std::string> urls, std::function<void()> callback) {
  co_await engine::WaitForEndOfFrame{};
  for (const std::string& url : urls) {
    // A key listed twice finds itself cached the second time.
    if (TextureCache::GetInstance()->IsContains(url)) continue;
    ImageRequest request(url);
    if (request.Pending()) co_await request.Wait();
    CacheLoaded(url);
  }
  if (callback) callback();
}

engine::Routine Helper::ChangeSpriteAsny(std::string url, engine::SpriteRenderer* sp, std::function<void()> callBack) {
  if (!sp) {
    engine::LogError("Helper ChangeSpriteAsny without a renderer for " + url);
    co_return;
  }
  engine::Ref<engine::SpriteRenderer> renderer = sp->Self<engine::SpriteRenderer>();
  TextureCache* cache = TextureCache::GetInstance();
  if (cache->IsContains(url)) {
    sp->sprite = cache->GetSprite(url);
    co_await engine::WaitForEndOfFrame{};
    co_return;
  }
  ImageRequest request(url);
  if (request.Pending()) co_await request.Wait();
  if (!renderer) {
    engine::LogWarning("Helper ChangeSpriteAsny renderer gone before " + url);
    co_return;
  }
  renderer->sprite = MakeSprite(url);
  // Another load may have cached the key while this one waited.
  cache = TextureCache::GetInstance();
  if (!cache->IsContains(url)) cache->AddSprite(url, renderer->sprite);
  if (callBack) callBack();
}

}  // namespace vrel
