/*
 * Caches textures by path and takes a prefetched picture through three maps: Prefetch starts its
 * decode in pending_, Poll moves a finished one to uploading_ and sends it up in bands, and the
 * whole texture lands in textures_. Get may step in at any stage and completes the remaining work
 * at once. The maps have no lock; the decoding thread works on copies of the path, scale and size
 * limit, so the store's methods belong on the GL thread.
 */
#include "engine/gfx/internal/TextureStore.h"

#include <chrono>
#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

// Decoding ahead must not take a core from the frame: a software rasteriser draws on all of
// them, and a frame waits for its slowest band.
void YieldToTheFrame() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // On Linux a nice value belongs to a thread, so passing the thread id lowers this worker alone;
  // 19 is the lowest priority.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
#endif
}

// Decoded, or deferred (the browser's, which has no threads): decoded when it is got.
bool Ready(const std::future<Texture::Decoded>& f) {
  return f.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
}

}  // namespace

TextureStore::~TextureStore() = default;  // a decode on its way is waited for

// The first scale asked for wins: after a Prefetch at 0.5, a Get at 1 still loads at 0.5. Only
// SetScale replaces it, and Release and Clear leave it in place.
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
  auto part = uploading_.find(path);
  if (part != uploading_.end()) {
    if (!part->second.Done()) ++loadsOnFrame_;
    part->second.Step(SIZE_MAX);
    std::shared_ptr<Texture> texture = part->second.texture();
    uploading_.erase(part);
    textures_[path] = texture;
    return texture;
  }
  auto coming = pending_.find(path);
  if (coming != pending_.end()) {
    ++loadsOnFrame_;  // decoded, perhaps, but not yet uploaded
    // Blocks until the decode ends, or runs a deferred one here.
    Texture::Decoded decoded = coming->second.get();
    pending_.erase(coming);
    return Keep(path, std::move(decoded));
  }
  ++loadsOnFrame_;
  return Keep(path, Texture::Decode(path, ScaleOf(path, scale), Texture::MaxSize()));
}

void TextureStore::Prefetch(const std::string& path, std::optional<float> scale) {
  if (path.empty() || textures_.count(path) || Pending(path)) return;
  float s = ScaleOf(path, scale);
  int maxSize = Texture::MaxSize();
#ifdef __EMSCRIPTEN__
  constexpr auto kLaunch = std::launch::deferred;
#else
  constexpr auto kLaunch = std::launch::async;
#endif
  pending_.emplace(path, std::async(kLaunch, [path, s, maxSize] {
                     YieldToTheFrame();
                     return Texture::Decode(path, s, maxSize);
                   }));
}

void TextureStore::Poll() {
  // Dropped decodes go once done (a deferred one never runs, so at once).
  std::erase_if(dropped_, [](const std::future<Texture::Decoded>& f) { return Ready(f); });
  // One upload at a time: pending decodes wait until it is whole. At 4 bytes a pixel, 256 KiB is
  // 64 rows of a picture 1024 wide.
  if (!uploading_.empty()) {
    auto part = uploading_.begin();
    if (part->second.Step(kUploadBytesPerPoll)) {
      textures_[part->first] = part->second.texture();
      uploading_.erase(part);
    }
    return;
  }
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (!Ready(it->second)) continue;
    // Copied because erasing the entry destroys its key.
    std::string path = it->first;
    Texture::Decoded decoded = it->second.get();
    pending_.erase(it);
    // The spare is handed over whether or not its size fits, so it serves one upload at most.
    uploading_.emplace(path, Texture::PartUpload(std::move(decoded), path, std::move(spare_)));
    spare_.reset();
    return;
  }
}

void TextureStore::Release(const std::string& path, bool lend) {
  auto found = textures_.find(path);
  if (found != textures_.end()) {
    // A count of 1 means only the map holds it, so no user can see its storage refilled.
    if (lend && found->second.use_count() == 1 && !found->second->IsPlaceholder()) spare_ = std::move(found->second);
    textures_.erase(found);
  }
  uploading_.erase(path);
  auto coming = pending_.find(path);
  if (coming == pending_.end()) return;
  // Destroying a std::async future waits for its thread, so it is parked here until Poll finds it
  // done.
  dropped_.push_back(std::move(coming->second));
  pending_.erase(coming);
}

void TextureStore::Clear() {
  textures_.clear();
  spare_.reset();
  uploading_.clear();
  for (auto& [path, f] : pending_) dropped_.push_back(std::move(f));
  pending_.clear();
}

}  // namespace engine
