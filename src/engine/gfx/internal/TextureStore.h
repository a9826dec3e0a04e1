#pragma once
// Loads each texture file once and hands the same Texture to every user of that path.
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Texture;

class TextureStore {
 public:
  // A failed load is cached as its placeholder, so the failure is logged once per path.
  // `scale` is used when the path is first loaded (see Texture::Load); later calls share that.
  std::shared_ptr<Texture> Get(const std::string& path, float scale = 1.f);
  void Clear() { textures_.clear(); }
  size_t Size() const { return textures_.size(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
