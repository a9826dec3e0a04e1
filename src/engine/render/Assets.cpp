/*
 * Turns relative image paths into sprites under one process-wide root folder. With a render
 * context, a sprite takes its texture and size from the texture store; without one, the image
 * header supplies the size, remembered in a map. Prefetch and release go to the same store under
 * the same joined path that loading uses, so all three must see the same root.
 */
#include "engine/render/Assets.h"

#include <filesystem>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/gfx/ImageFile.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/internal/TextureStore.h"

namespace engine {
namespace {
std::string& RootRef() {
  // Runs once, at the first use of the root; later changes to the environment variable have no
  // effect, while SetRoot overwrites the result.
  static std::string root = [] {
    const char* env = std::getenv("ORBIT_ASSETS");
    return std::string(env ? env : "assets");
  }();
  return root;
}
struct Size {
  int w = 0, h = 0;
};
std::map<std::string, Size>& SizeCache() {
  static std::map<std::string, Size> cache;
  return cache;
}
std::string Stem(const std::string& relative) { return std::filesystem::path(relative).stem().string(); }
// Compares whole path components: "hero/../x.png" is refused, but "hero/a..b.png" passes.
bool Unsafe(const std::string& relative) {
  std::filesystem::path p(relative);
  if (p.is_absolute()) return true;
  for (auto& part : p)
    if (part == "..") return true;
  return false;
}
}  // namespace

void Assets::SetRoot(std::string folder) { RootRef() = std::move(folder); }
const std::string& Assets::Root() { return RootRef(); }
std::string Assets::PathOf(const std::string& relative) { return RootRef() + "/" + relative; }

bool Assets::Exists(const std::string& relative) {
  // The error_code overload makes a failed file query return false instead of throwing.
  std::error_code ec;
  return !Unsafe(relative) && std::filesystem::is_regular_file(PathOf(relative), ec);
}

namespace {

TextureStore* StoreWithContext() {
  Engine* e = Engine::Current();
  RenderSystem* rs = e ? e->FindSystem<RenderSystem>() : nullptr;
  return rs && rs->HasContext() ? rs->textures() : nullptr;
}

}  // namespace

void Assets::PrefetchImage(const std::string& relative) {
  TextureStore* store = StoreWithContext();
  if (store && !relative.empty() && !Unsafe(relative)) store->Prefetch(PathOf(relative));
}

void Assets::ReleaseImage(const std::string& relative, bool lend) {
  if (TextureStore* store = StoreWithContext(); store && !relative.empty()) store->Release(PathOf(relative), lend);
}

Sprite Assets::LoadSprite(const std::string& relative, Vector2 pivot, float ppu) {
  Sprite s;
  s.pivot = pivot;
  s.pixelsPerUnit = ppu;
  s.name = Stem(relative);
  if (Unsafe(relative)) {
    LogWarning("sprite: refusing path outside the data folder: " + relative);
    // No texture is set here, only a 64x64 rect, so bounds stay usable.
    s.rect = Rect{0, 0, 64, 64};
    return s;
  }
  std::string path = PathOf(relative);
  Engine* e = Engine::Current();
  RenderSystem* rs = e ? e->FindSystem<RenderSystem>() : nullptr;
  if (rs && rs->HasContext()) {
    s.texture = rs->textures()->Get(path);
    s.rect = Rect{0, 0, static_cast<float>(s.texture->Width()), static_cast<float>(s.texture->Height())};
    return s;
  }
  // Keyed by the joined path, so sizes found under an earlier root are not reused after SetRoot.
  auto& cache = SizeCache();
  auto it = cache.find(path);
  if (it == cache.end()) {
    // Without a context only the size matters: the checked header gives it, nothing is
    // decoded (the headless build has no image decoder).
    Size size{64, 64};  // the placeholder's size
    std::string bytes, error;
    ImageHeader header;
    if (ImageFile::Read(path, bytes, header, error))
      size = {header.width, header.height};
    else
      LogWarning("sprite: cannot load " + path + " (" + error + ")");
    // Failures are stored too: a bad image warns once and stays 64x64 until ClearCache.
    it = cache.emplace(path, size).first;
  }
  s.rect = Rect{0, 0, static_cast<float>(it->second.w), static_cast<float>(it->second.h)};
  return s;
}

// Drops only the remembered sizes; textures in the store are untouched.
void Assets::ClearCache() { SizeCache().clear(); }

}  // namespace engine
