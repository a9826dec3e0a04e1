/*
 * Start resolves and creates the output folder, then Update asks the renderer for a capture on
 * every tenth call, named by the engine's frame count.
 */
#include "play/ScreenshotRecorder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/services/DataFolders.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Services.h"
#include "engine/core/Time.h"

namespace orbit {

std::string ScreenshotRecorder::ShotPath(const std::string& dir, uint64_t frame) {
  char name[40] = {};
  // Frame 7 gives "0007 shot.png". Even a 20-digit frame number fits the 40-byte buffer.
  std::snprintf(name, sizeof name, "%04llu shot.png", static_cast<unsigned long long>(frame));
  return dir + "/" + name;
}

void ScreenshotRecorder::Start() {
  // A relative folder lives in the writable data folder, like every file the game writes.
  resolved_ = folder;
  engine::DataFolders* folders = engine::Services::Current().folders;
  // An absolute folder, or a missing writable path, leaves the folder as given.
  if (folders && !std::filesystem::path(folder).is_absolute() && !folders->WritablePath().empty())
    resolved_ = folders->WritablePath() + "/" + folder;
  std::error_code ec;
  std::filesystem::create_directories(resolved_, ec);
  if (ec) engine::LogWarning("screenshot folder: " + resolved_ + " " + ec.message());
}

void ScreenshotRecorder::Update() {
  // Tested before counting up, so the first Update captures too.
  if (counter % 10 == 0) engine::RenderSystem::Get().CaptureToFile(ShotPath(resolved_, engine::Time::frameCount()));
  ++counter;
}

}  // namespace orbit
