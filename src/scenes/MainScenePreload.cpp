#include "scenes/MainScenePreload.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/render/Assets.h"
#include "engine/render/ShockWave.h"
#include "scenes/LogoScene.h"
#include "screens/EffectController.h"
#include "vrellib/CircleEffect.h"

namespace orbit {
namespace {

// The image folders the main scene draws from (the adverts' posters are loaded as they come).
const char* const kImageFolders[] = {"bg", "hero", "sprites", "ui"};

// Every file of that extension in the folder, as a path relative to the read-only folder,
// sorted so the order is the same on every machine.
std::vector<std::string> FilesIn(const std::string& folder, const char* extension) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(engine::Assets::PathOf(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != extension || !it->is_regular_file(ec)) continue;
    out.push_back(folder + "/" + p.filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<std::string> MainScenePreload::Shaders() {
  // Only what the scene draws: each shader compiled costs a software rasteriser about a
  // megabyte kept for the run, and the library's other effects are the sandbox's.
  return {engine::ShockWave::kDefaultShader, vrel::CircleEffect::kShader,   EffectController::kGrayShader,
          EffectController::kYellowShader,   EffectController::kDarkShader, EffectController::kPencilShader};
}

std::vector<std::string> MainScenePreload::MaskShaders() { return {vrel::CircleEffect::kMaskShader}; }

std::vector<std::string> MainScenePreload::Textures() {
  std::vector<std::string> out;
  for (const char* folder : kImageFolders) {
    std::vector<std::string> files = FilesIn(folder, ".png");
    std::erase(files, LogoScene::kLogoImage);  // the start-up scene's alone
    out.insert(out.end(), files.begin(), files.end());
  }
  return out;
}

}  // namespace orbit
