#include "engine/gfx/internal/TextureStore.h"

#include "engine/gfx/Texture.h"

namespace engine {

std::shared_ptr<Texture> TextureStore::Get(const std::string& path, float scale) {
  auto found = textures_.find(path);
  if (found != textures_.end()) return found->second;
  auto texture = Texture::Load(path, scale);
  textures_.emplace(path, texture);
  return texture;
}

}  // namespace engine
