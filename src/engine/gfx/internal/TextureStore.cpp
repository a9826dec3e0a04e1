#include "engine/gfx/internal/TextureStore.h"

#include <chrono>

namespace engine {
namespace {

bool Ready(const std::future<Texture::Decoded>& f) {
  return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

TextureStore::~TextureStore() = default;  // a decode on its way is waited for

float TextureStore::ScaleOf(const std::string& path, std::optional<float> scale) {
  auto known = scales_.find(path);
  if (known != scales_.end()) return known->second;
  float s = scale.value_or(1.f);
  scales_.emplace(path, s);
  return s;
}

void TextureStore::SetScale(const std::string& path, float scale) { scales_[path] = scale; }

std::shared_ptr<Texture> TextureStore::Keep(const std::string& path, Texture::Decoded decoded) {
  auto texture = Texture::FromDecoded(std::move(decoded), path);
  textures_[path] = texture;
  return texture;
}

std::shared_ptr<Texture> TextureStore::Get(const std::string& path, std::optional<float> scale) {
  auto found = textures_.find(path);
  if (found != textures_.end()) return found->second;
  auto coming = pending_.find(path);
  if (coming != pending_.end()) {
    if (!Ready(coming->second)) ++loadsOnFrame_;
    Texture::Decoded decoded = coming->second.get();
    pending_.erase(coming);
    return Keep(path, std::move(decoded));
  }
  ++loadsOnFrame_;
  return Keep(path, Texture::Decode(path, ScaleOf(path, scale), Texture::MaxSize()));
}

void TextureStore::Prefetch(const std::string& path, std::optional<float> scale) {
  if (path.empty() || textures_.count(path) || pending_.count(path)) return;
  float s = ScaleOf(path, scale);
  int maxSize = Texture::MaxSize();
#ifdef __EMSCRIPTEN__
  constexpr auto kLaunch = std::launch::deferred;
#else
  constexpr auto kLaunch = std::launch::async;
#endif
  pending_.emplace(path, std::async(kLaunch, [path, s, maxSize] { return Texture::Decode(path, s, maxSize); }));
}

void TextureStore::Poll() {
  std::erase_if(dropped_, [](const std::future<Texture::Decoded>& f) { return Ready(f); });
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
#ifndef __EMSCRIPTEN__
    if (!Ready(it->second)) continue;
#endif
    std::string path = it->first;
    Texture::Decoded decoded = it->second.get();
    pending_.erase(it);
    Keep(path, std::move(decoded));
    return;
  }
}

void TextureStore::Release(const std::string& path) {
  textures_.erase(path);
  auto coming = pending_.find(path);
  if (coming == pending_.end()) return;
  dropped_.push_back(std::move(coming->second));
  pending_.erase(coming);
}

void TextureStore::Clear() {
  textures_.clear();
  for (auto& [path, f] : pending_) dropped_.push_back(std::move(f));
  pending_.clear();
}

}  // namespace engine
