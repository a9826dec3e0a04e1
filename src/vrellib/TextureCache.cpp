/*
 * Stores and finds sprites by key, logging an error when a taken key is added or an absent one is
 * read. To replace a sprite, call RemoveSprite before AddSprite.
 */
#include "vrellib/TextureCache.h"

#include "engine/core/Log.h"

namespace vrel {

bool TextureCache::AddSprite(std::string_view key, const engine::Sprite& sp) {
  if (IsContains(key)) {
    engine::LogError("TextureCache key present already: " + std::string(key));
    return false;
  }
  sprite_cache.emplace(std::string(key), sp);
  return true;
}

void TextureCache::RemoveSprite(std::string_view key) {
  if (auto it = sprite_cache.find(key); it != sprite_cache.end()) sprite_cache.erase(it);
}

// The map's std::less<> lets find compare a string_view directly, without building a std::string.
bool TextureCache::IsContains(std::string_view key) const { return sprite_cache.find(key) != sprite_cache.end(); }

engine::Sprite TextureCache::GetSprite(std::string_view key) const {
  if (auto it = sprite_cache.find(key); it != sprite_cache.end()) return it->second;
  engine::LogError("TextureCache no sprite for key: " + std::string(key));
  return {};
}

}  // namespace vrel
