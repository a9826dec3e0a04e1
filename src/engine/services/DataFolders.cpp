/*
 * Works out the game's read-only and writable folders and joins file names onto them. Resolve
 * picks the paths from the options, the environment and SDL, but the writable folder is only made
 * when WritablePath is first called, and that outcome is kept for later calls. An empty path
 * stands for a folder that cannot be used, and Join then returns nothing.
 */
#include "engine/services/DataFolders.h"

#include "engine/core/Log.h"
#include "engine/core/PlatformStorage.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// The size check keeps a lone "/" from becoming an empty path.
std::string TrimSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::optional<std::string> Join(const std::string& folder, std::string_view name) {
  if (!DataFolders::IsSafeRelative(name)) {
    LogWarning("data folders refused name " + std::string(name.substr(0, name.find('\0'))));
    return std::nullopt;
  }
  if (folder.empty()) return std::nullopt;
  return folder + "/" + std::string(name);
}

}  // namespace

DataFolders::DataFolders(std::string readOnly, std::string writable)
    : readOnly_(TrimSlash(std::move(readOnly))), writable_(TrimSlash(std::move(writable))) {}

DataFolders DataFolders::Resolve(const DataFoldersDef& def) {
  std::string readOnly = def.assetsDir;
  if (readOnly.empty()) {
    const char* env = std::getenv("ORBIT_ASSETS");
    // A variable that is set but empty counts as not set.
    if (env && *env) readOnly = env;
  }
  if (readOnly.empty()) {
    if (char* base = SDL_GetBasePath()) {
      // SDL's base path already ends in a separator.
      readOnly = std::string(base) + "assets";
      SDL_free(base);
    } else {
      readOnly = "assets";
      LogWarning(std::string("data folders base path unknown: ") + SDL_GetError());
    }
  }
  std::string writable = def.dataDir.empty() ? PlatformStorage::DefaultWritableFolder() : def.dataDir;
  DataFolders folders(readOnly, writable);
  // Set when neither the option nor the platform gave a folder; WritablePath then asks SDL.
  folders.usePrefPath_ = writable.empty();
  return folders;
}

const std::string& DataFolders::WritablePath() const {
  if (writableReady_) return writable_;
  // Set before the attempt, so a failure is logged once and not tried again.
  writableReady_ = true;
  if (usePrefPath_) {
    // SDL creates the folder itself.
    if (char* pref = SDL_GetPrefPath(kPrefOrg, kPrefApp)) {
      writable_ = TrimSlash(pref);
      SDL_free(pref);
    } else {
      LogError(std::string("data folders no preference path: ") + SDL_GetError());
      writable_.clear();
    }
    return writable_;
  }
  std::error_code ec;
  std::filesystem::create_directories(writable_, ec);
  if (ec) {
    LogError("data folders cannot create " + writable_ + " (" + ec.message() + ")");
    // Emptied so that WritableFile returns nothing instead of a path in a folder that was not
    // made.
    writable_.clear();
  }
  return writable_;
}

std::optional<std::string> DataFolders::ReadOnlyFile(std::string_view name) const {
  return Join(readOnly_, name);
}

std::optional<std::string> DataFolders::WritableFile(std::string_view name) const {
  return Join(WritablePath(), name);
}

bool DataFolders::IsSafeRelative(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    // Whole parts are compared: "a/../b" is refused at its second part, while "a..b" passes.
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace engine
