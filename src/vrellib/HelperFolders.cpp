/*
 * Copies and deletes files in the data folders and clears away folders left empty.
 * CopyFileToStream tests its target, and DeleteFile its argument, with IsInDataFolder before
 * touching the disk. DeleteFile then hands the same path to DeleteEmptyFolder, which climbs
 * towards the data folder and repeats the test at each level. Disk errors come back through error
 * codes, not exceptions.
 */
#include "vrellib/Helper.h"

#include <filesystem>
#include <system_error>

#include "engine/services/DataFolders.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "vrellib/FileUtil.h"

namespace vrel {
namespace {
namespace fs = std::filesystem;

// Everything before the last "/", each part followed by "/"; empty without a "/".
std::string FolderPart(const std::string& path) {
  const size_t lastSlash = path.rfind('/');
  return lastSlash == std::string::npos ? std::string() : path.substr(0, lastSlash + 1);
}

// A lone "/" is kept, since stripping it would turn the root into an empty path.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Compares whole path parts, not text: from "/d/app", "/d/app2" is "../app2" and so outside, while
// the folder itself gives "." and counts as inside. An empty folder name holds nothing.
bool Inside(const fs::path& path, const std::string& folder) {
  if (folder.empty()) return false;
  const fs::path rel = path.lexically_relative(fs::path(WithoutTrailingSlash(folder)).lexically_normal());
  return !rel.empty() && *rel.begin() != "..";
}

std::string ReadOnlyFolder() { return WithoutTrailingSlash(FileUtil::streamingAssetPath()); }

std::string WritableFolder() {
  const engine::DataFolders* folders = engine::Services::Current().folders;
  return folders ? folders->WritablePath() : std::string();
}

bool IsDataFolderItself(const std::string& path) {
  const fs::path p = fs::path(WithoutTrailingSlash(path)).lexically_normal();
  for (const std::string& folder : {ReadOnlyFolder(), WritableFolder()})
    if (!folder.empty() && p == fs::path(folder).lexically_normal()) return true;
  return false;
}

}  // namespace

bool Helper::IsInDataFolder(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  const fs::path p = fs::path(path);
  // Looked for before normalising, which would fold ".." away and hide it.
  for (const fs::path& part : p)
    if (part == "..") return false;
  const fs::path normal = fs::absolute(p).lexically_normal();
  return Inside(normal, ReadOnlyFolder()) || Inside(normal, WritableFolder());
}

void Helper::CopyFileToStream(const std::string& origin_path, const std::string& stream_path) {
  if (!IsInDataFolder(stream_path)) {
    engine::LogWarning("Helper copy refused path " + stream_path.substr(0, stream_path.find('\0')));
    return;
  }
  const std::string folder = FolderPart(stream_path);
  if (!folder.empty() && !CreateDirectoryOnPath(stream_path)) return;
  std::error_code ec;
  fs::copy_file(origin_path, stream_path, fs::copy_options::overwrite_existing, ec);
  if (ec) engine::LogError("Helper copy failed " + origin_path + " (" + ec.message() + ")");
}

void Helper::DeleteFile(const std::string& file_name) {
  if (!IsInDataFolder(file_name)) {
    engine::LogWarning("Helper delete refused path " + file_name.substr(0, file_name.find('\0')));
    return;
  }
  std::error_code ec;
  // A missing file skips only the removal; the climb below still runs.
  if (fs::is_regular_file(file_name, ec)) {
    fs::remove(file_name, ec);
    // Must go before the climb, because a leftover companion counts as a file and would keep the
    // folder.
    fs::remove(file_name + ".meta", ec);
  }
  DeleteEmptyFolder(file_name);
}

void Helper::DeleteEmptyFolder(const std::string& file_name) {
  std::string path = file_name;
  while (IsInDataFolder(path) && !IsDataFolderItself(path)) {
    const std::string folder = FolderPart(path);
    // A relative name without "/" has no folder part to climb to.
    if (folder.empty()) return;
    std::error_code ec;
    bool holdsFile = false;
    // A folder that is already gone yields no entries, so the climb goes on to its parent.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      engine::Log("file:" + it->path().string());
      holdsFile = true;
    }
    if (holdsFile) return;
    const std::string bare = WithoutTrailingSlash(folder);
    // Stops before the removal, so the data folder stays even when empty.
    if (IsDataFolderItself(bare)) return;
    // remove() never takes a folder that still holds anything: a folder of folders ends here.
    if (fs::exists(bare, ec) && !fs::remove(bare, ec)) {
      engine::LogWarning("Helper folder kept " + bare + " (" + ec.message() + ")");
      return;
    }
    fs::remove(bare + ".meta", ec);
    // The folder just removed becomes the next path: "/w/a/b/x.png" clears "/w/a/b", then "/w/a",
    // and ends at the data folder "/w".
    path = bare;
  }
}

}  // namespace vrel
