#include "vrellib/Helper.h"

#include <filesystem>

#include "engine/render/Assets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/services/DataFolders.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace vrel {
namespace {

// The clip's file: the path as given, or with the first sound extension that exists.
std::string ClipPath(const std::string& url) {
  if (std::filesystem::path(url).has_extension()) return url;
  for (const char* ext : {".wav", ".ogg"})
    if (engine::Assets::Exists(url + ext)) return url + ext;
  return url;  // the audio logs the missing file and stays silent
}

}  // namespace

void Helper::PlaySound(const std::string& url) {
  if (!engine::DataFolders::IsSafeRelative(url)) {
    engine::LogWarning("Helper refused sound path " + url.substr(0, url.find('\0')));
    return;
  }
  if (!engine::Engine::Current()) {
    engine::LogError("Helper no engine for sound " + url);
    return;
  }
  PlaySound(engine::AudioSystem::Get().Load(ClipPath(url)));
}

void Helper::PlaySound(const std::shared_ptr<const engine::AudioClip>& clip) {
  if (!engine::Engine::Current()) {
    engine::LogError("Helper no engine for a sound");
    return;
  }
  // Every sound plays at full width here, so the camera's position does not matter.
  engine::AudioSystem::Get().PlayOneShot(clip, 1);
}

}  // namespace vrel
