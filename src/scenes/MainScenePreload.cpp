#include "scenes/MainScenePreload.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/render/Assets.h"
#include "vrellib/CircleEffect.h"

namespace orbit {
namespace {

// The image folders the main scene draws from, the house adverts' cards included.
const char* const kImageFolders[] = {"bg", "hero", "sprites", "ui", "ads"};
// Effect shaders by group: the colour effects, the library's image effects, the shock wave.
const char* const kShaderGroups[] = {"Engine", "Game", "Vrel"};

// Every file of that extension in the folder, as a path relative to the read-only folder,
// sorted so the order is the same on every machine.
std::vector<std::string> FilesIn(const std::string& folder, const char* extension, bool dropExtension) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(engine::Assets::PathOf(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != extension || !it->is_regular_file(ec)) continue;
    out.push_back(folder + "/" + (dropExtension ? p.stem() : p.filename()).string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<std::string> MainScenePreload::Shaders() {
  std::vector<std::string> out;
  for (const char* group : kShaderGroups) {
    std::vector<std::string> names = FilesIn(std::string("shaders/") + group, ".frag", true);
    for (std::string& name : names) out.push_back(name.substr(std::string("shaders/").size()));
  }
  return out;
}

std::vector<std::string> MainScenePreload::MaskShaders() { return {vrel::CircleEffect::kMaskShader}; }

std::vector<std::string> MainScenePreload::Textures() {
  std::vector<std::string> out;
  for (const char* folder : kImageFolders) {
    std::vector<std::string> files = FilesIn(folder, ".png", false);
    out.insert(out.end(), files.begin(), files.end());
  }
  return out;
}

}  // namespace orbit
