#include "vrellib/Helper.h"

#include <string>
#include <utility>

#include "engine/render/Assets.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/WebClient.h"
#include "engine/services/WebRequest.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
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

// Shows the loaded image on the target and caches it.
template <class Target>
void ShowAndCache(Target& target, const std::string& url) {
  target.sprite = MakeSprite(url);
  // Another load may have cached the key while this one waited.
  TextureCache* cache = TextureCache::GetInstance();
  if (!cache->IsContains(url)) cache->AddSprite(url, target.sprite);
}

// How the log lines name a target.
struct TargetWords {
  const char* withArticle;
  const char* bare;
};

// Both ChangeSpriteAsny: a cached key is set at once and the callback never runs; otherwise
// the file is read, `loaded` puts it on a target still alive, and the callback runs.
template <class Target, class Loaded>
engine::Routine ChangeSpriteOf(std::string url, Target* sp, TargetWords words, Loaded loaded,
                               std::function<void()> callBack) {
  if (!sp) {
    engine::LogError(std::string("Helper ChangeSpriteAsny without ") + words.withArticle + " for " + url);
    co_return;
  }
  engine::Ref<Target> target = sp->template Self<Target>();
  TextureCache* cache = TextureCache::GetInstance();
  if (cache->IsContains(url)) {
    sp->sprite = cache->GetSprite(url);
    co_await engine::WaitForEndOfFrame{};
    co_return;
  }
  ImageRequest request(url);
  if (request.Pending()) co_await request.Wait();
  if (!target) {
    engine::LogWarning(std::string("Helper ChangeSpriteAsny ") + words.bare + " gone before " + url);
    co_return;
  }
  loaded(*target, url);
  if (callBack) callBack();
}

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
  return ChangeSpriteOf(std::move(url), sp, {"a renderer", "renderer"}, ShowAndCache<engine::SpriteRenderer>,
                        std::move(callBack));
}

engine::Routine Helper::ChangeSpriteAsny(std::string url, engine::UiImage* sp, int index,
                                         std::function<void()> callBack) {
  auto showFirstOnly = [index](engine::UiImage& image, const std::string& key) {
    image.sprite = engine::Sprite{};
    if (index == 0) ShowAndCache(image, key);
  };
  return ChangeSpriteOf(std::move(url), sp, {"an image", "image"}, showFirstOnly, std::move(callBack));
}

std::string Helper::FormatKey(std::string_view formatUrl, int number) {
  static constexpr std::string_view kPlaceholder = "{0}";
  const std::string text = std::to_string(number);
  std::string key;
  size_t from = 0;
  for (size_t at = formatUrl.find(kPlaceholder); at != std::string_view::npos;
       at = formatUrl.find(kPlaceholder, from)) {
    key.append(formatUrl.substr(from, at - from)).append(text);
    from = at + kPlaceholder.size();
  }
  key.append(formatUrl.substr(from));
  return key;
}

engine::Routine Helper::ChangeSpritesAsny(std::string formatUrl, engine::RectTransform* tran,
                                          std::function<void()> callBack) {
  if (!tran) {
    engine::LogError("Helper ChangeSpritesAsny without a rectangle for " + formatUrl);
    co_return;
  }
  engine::Ref<engine::GameObject> parent = tran->gameObject()->Self();
  // Children are counted afresh after each wait: the list may change meanwhile.
  for (int i = 0; parent && i < parent->transform().childCount(); ++i) {
    engine::GameObject* child = parent->transform().GetChild(i)->gameObject();
    engine::UiImage* found = child->GetComponent<engine::UiImage>();
    const std::string key = FormatKey(formatUrl, i + 1);
    if (!found) {
      engine::LogError("Helper ChangeSpritesAsny child without an image: " + child->name());
      continue;
    }
    engine::Ref<engine::UiImage> image = found->Self<engine::UiImage>();
    ImageRequest request(key);
    if (request.Pending()) co_await request.Wait();
    if (image) image->sprite = MakeSprite(key);
  }
  if (callBack) callBack();
}

}  // namespace vrel
