#pragma once
// Loads each texture file once and hands the same Texture to every user of that path.
// Large pictures needed only now and then (an advert's poster) can be decoded off the frame
// ahead of use and let go after it, so they take memory only while they are wanted.
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gfx/Texture.h"

namespace engine {

class TextureStore {
 public:
  TextureStore() = default;
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;
  ~TextureStore();

  // A failed load is cached as its placeholder, so the failure is logged once per path.
  // `scale` (see Texture::Load) is used when the path is first loaded; without one, the
  // scale this path was first asked at (SetScale, Prefetch or Get), else full size. A path
  // still decoding is waited for.
  std::shared_ptr<Texture> Get(const std::string& path, std::optional<float> scale = std::nullopt);
  // Loads of this path, whenever they happen, are at this scale.
  void SetScale(const std::string& path, float scale);
  // Starts decoding the file on another thread unless it is loaded or on its way; Poll
  // uploads it. The browser build, which has no threads, decodes it in Poll.
  void Prefetch(const std::string& path, std::optional<float> scale = std::nullopt);
  // Once a frame on the GL thread: uploads a band of a finished decode (kUploadBytesPerPoll),
  // so no frame pays for a whole large picture.
  void Poll();
  static constexpr size_t kUploadBytesPerPoll = 256 * 1024;
  // The store lets go of the path: its texture goes with its last user, and a later Get
  // loads it again. A decode on its way is dropped when it ends. With `lend`, a texture held
  // by nobody else keeps its storage for the next prefetched picture of its size (one kept
  // at most): pictures that take turns in one place.
  void Release(const std::string& path, bool lend = false);
  bool Has(const std::string& path) const { return textures_.count(path) > 0; }
  bool Pending(const std::string& path) const { return pending_.count(path) > 0 || uploading_.count(path) > 0; }

  void Clear();
  size_t Size() const { return textures_.size(); }
  // Loads a Get had to do (or wait for) on the caller's frame: what prefetching avoids.
  size_t LoadsOnFrame() const { return loadsOnFrame_; }

 private:
  float ScaleOf(const std::string& path, std::optional<float> scale);
  std::shared_ptr<Texture> Keep(const std::string& path, Texture::Decoded decoded);

  std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
  std::unordered_map<std::string, float> scales_;
  std::unordered_map<std::string, std::future<Texture::Decoded>> pending_;
  std::vector<std::future<Texture::Decoded>> dropped_;  // released while decoding
  std::unordered_map<std::string, Texture::PartUpload> uploading_;
  std::shared_ptr<Texture> spare_;  // the last released texture nobody held: its storage, to fill again
  size_t loadsOnFrame_ = 0;
};

}  // namespace engine
