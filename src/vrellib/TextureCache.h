#pragma once
// The process-wide cache of sprites by image key, the image's path relative to the
// read-only data folder. It outlives scene changes, so preloaded images are found by
// later scenes. It owns nothing: forgetting a key only drops the cache's copy.
#include <map>
#include <string>
#include <string_view>

#include "engine/gfx/Sprite.h"
#include "vrellib/NormalSingleton.h"

namespace vrel {

class TextureCache : public NormalSingleton<TextureCache> {
 public:
  static TextureCache* GetInstance() { return Instance(); }
  void Init() {}

  // Refused (false, one log line) when the key is present already: the first sprite stays.
  bool AddSprite(std::string_view key, const engine::Sprite& sp);
  void RemoveSprite(std::string_view key);
  bool IsContains(std::string_view key) const;
  // An absent key gives an empty sprite and one log line; test IsContains first.
  engine::Sprite GetSprite(std::string_view key) const;
  void Clear() { sprite_cache.clear(); }
  size_t Count() const { return sprite_cache.size(); }

 private:
  std::map<std::string, engine::Sprite, std::less<>> sprite_cache;
};

}  // namespace vrel
