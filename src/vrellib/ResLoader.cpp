#include "vrellib/ResLoader.h"

#include "engine/core/Log.h"
#include "engine/core/MessageBroadcaster.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiImage.h"
#include "vrellib/EventConst.h"
#include "vrellib/Helper.h"
#include "vrellib/TextureCache.h"

namespace vrel {

void ResLoader::AddLoadAsset(std::string url, engine::GameObject* obj) { loadAssets.emplace_back(std::move(url), obj); }

void ResLoader::Start() {
  std::vector<std::string> urls;
  urls.reserve(loadAssets.size());
  for (const LoadAsset& asset : loadAssets) urls.push_back(asset.url);
  // The routine dies with this component, so the callback never sees it gone.
  StartCoroutine(Helper::LoadSpritesAsny(std::move(urls), [this] { PutInPlace(); }));
}

void ResLoader::PutInPlace() {
  TextureCache* cache = TextureCache::GetInstance();
  for (const LoadAsset& asset : loadAssets) {
    engine::GameObject* obj = asset.obj.Get();
    if (!obj) {
      engine::LogWarning("ResLoader no object for " + asset.url);
      continue;
    }
    if (asset.assetType == LoadAsset::AssetType::Modle) {
      // FIXME: the engine has no mesh renderer yet; nothing of ours uses model entries.
      engine::LogWarning("ResLoader model entry needs a mesh renderer: " + asset.url);
      continue;
    }
    // Every load caches a sprite, the placeholder included; only a Clear meanwhile skips.
    if (!cache->IsContains(asset.url)) continue;
    const engine::Sprite sprite = cache->GetSprite(asset.url);
    if (auto* image = obj->GetComponent<engine::UiImage>()) image->sprite = sprite;
    if (auto* renderer = obj->GetComponent<engine::SpriteRenderer>()) renderer->sprite = sprite;
  }
  engine::MessageBroadcaster::Instance().Broadcast(EventConst::LOAD_RES_END);
}

}  // namespace vrel
